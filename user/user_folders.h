// The player's own folders, by the XDG base-directory rules: settings in
// $XDG_CONFIG_HOME/shooter (default ~/.config/shooter), scores, replays and
// screenshots in $XDG_DATA_HOME/shooter (default ~/.local/share/shooter).
#pragma once

#include <string>

// The folder for `xdg_value` (the variable's value, may be null), else
// `home` + "/" + `home_relative`, with "/shooter" added. Empty when neither
// gives an absolute path: the rules ignore relative values.
std::string xdg_folder(const char *xdg_value, const char *home, const char *home_relative);

// The two folders from the environment; empty when there is no HOME either.
std::string config_folder();
std::string data_folder();

// Makes `path` and any missing parents (mode 0700 for new ones, as the
// rules ask). Returns 1 when the folder is there afterwards.
int make_folders(const std::string &path);

// `folder` (plus `sub`, when given), made if missing; empty when it cannot
// be had, after one warning line on standard error for the whole run.
std::string folder_for_writing(const std::string &folder, const char *sub = nullptr);

// Where screenshots go: the working directory while it is writable, else
// screenshots/ in the data folder (made when first needed); empty when
// neither can be had.
std::string screenshot_folder();

// `path` with the player's home folder shown as "~", for messages.
std::string shown_path(const std::string &path);
