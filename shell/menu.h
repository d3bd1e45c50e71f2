// The title menu with its help and credits screens.
#pragma once

// The title's entries, top to bottom; Quit stays last.
enum menu_entry { ENTRY_NEW_GAME, ENTRY_RESUME, ENTRY_HELP, ENTRY_CREDITS, ENTRY_OPTIONS, ENTRY_QUIT, MENU_ENTRIES };

extern int menu_selection;
extern double menu_down_time, menu_up_time;   // when each arrow last moved the highlight
extern int confirm_was_down;

// A new game's: the selection and the keys' and pad's memory back to their
// start values.
void reset_menu();
void menu_frame();
// Shows one help text; 1 if a character is waiting when it returns.
int show_help_line(const char *text);
