// The platform layer on SDL2: the only file that includes SDL.
#include "gl/platform.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

SDL_Window *window = nullptr;
SDL_GLContext context = nullptr;
SDL_AudioDeviceID audio_device = 0;
audio_fill audio_callback = nullptr;
int video_ready = 0;

// Events translated but not yet taken (a key can give a key event and a
// character).
const int queue_size = 64;
Event queue[queue_size];
int queue_head = 0, queue_count = 0;

void push(int kind, int code, int w = 0, int h = 0) {
    if (queue_count == queue_size) return;
    queue[(queue_head + queue_count) % queue_size] = Event{kind, code, w, h};
    queue_count++;
}

// Windows virtual-key codes of the keys the game and its players use; 0 for
// keys without one here.
int virtual_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    switch (k) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_PAUSE: return 19;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return 0;
    }
}

// Keys that type a character without giving text input.
int typed_control_character(SDL_Keycode k) {
    switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_DELETE: return 127;   // as Allegro types it (the Replays screen's remove)
    default: return 0;
    }
}

// The pad: the first game controller plugged in.
SDL_GameController *pad = nullptr;

void open_first_pad() {
    if (pad) return;
    for (int i = 0; i < SDL_NumJoysticks() && !pad; i++)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
}

void close_pad_if(SDL_JoystickID which) {
    if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != which) return;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    open_first_pad();
}

void translate(const SDL_Event &e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open_first_pad(); break;
    case SDL_CONTROLLERDEVICEREMOVED: close_pad_if(e.cdevice.which); break;
    case SDL_QUIT: push(EVENT_CLOSE, 0); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Alt combinations are system keys: they never reach the key state,
        // but Alt+Enter switches between full screen and a window.
        if (e.key.keysym.mod & KMOD_ALT) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                push(EVENT_TOGGLE_FULLSCREEN, 0);
            break;
        }
        int vk = virtual_key(e.key.keysym.sym);
        // A repeat is the same press going on: it types again, it does not
        // press again.
        if (vk && !(e.type == SDL_KEYDOWN && e.key.repeat))
            push(e.type == SDL_KEYDOWN ? EVENT_KEY_DOWN : EVENT_KEY_UP, vk);
        if (e.type == SDL_KEYDOWN) {
            int c = typed_control_character(e.key.keysym.sym);
            if (c) push(EVENT_CHAR, c);
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (const char *p = e.text.text; *p; p++) push(EVENT_CHAR, (unsigned char)*p);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: push(EVENT_RESIZE, 0, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED: push(EVENT_EXPOSE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: push(EVENT_FOCUS_LOST, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: push(EVENT_FOCUS_GAINED, 0); break;
        case SDL_WINDOWEVENT_CLOSE: push(EVENT_CLOSE, 0); break;
        default: break;
        }
        break;
    default: break;
    }
}

// Starts a part of SDL once; 0 if it cannot start.
int start(Uint32 part) {
    if (SDL_WasInit(part) == part) return 1;
    // A termination signal must end the program; a close request does not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Colours go straight to the screen: a DirectColor visual would show
    // them through a colour map that nobody fills.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    return SDL_InitSubSystem(part) == 0;
}

void sdl_audio_callback(void *, Uint8 *stream, int len) {
    if (audio_callback) audio_callback(reinterpret_cast<int16_t *>(stream), len / 4);
    else memset(stream, 0, size_t(len));
}

// The sound libraries under SDL tell of a missing sound card in many lines
// of their own on standard error; the game tells it in one. Gives the saved
// descriptor, -1 when nothing changed.
int quiet_stderr() {
    fflush(stderr);
    const int saved = dup(2), null_output = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null_output >= 0) dup2(null_output, 2);
    if (null_output >= 0) close(null_output);
    return saved;
}

void restore_stderr(int saved) {
    if (saved < 0) return;
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
}

// Mesa's software renderer draws with as many threads as there are cores.
// Each hands a finished scene back through a fence that the game's thread
// frees as soon as it looks done, while the drawing thread may still be
// waking it: on a busy machine that late wake-up wrote into freed memory,
// and the game died in free() or of a segfault. LP_NUM_THREADS=0 draws on
// the game's own thread, where no fence crosses threads. Up to a 1920 x 1200
// desktop that thread draws our frame, scaled, well within a 60 Hz frame's
// time (~6 ms of 16.7 at 1920 x 1080; the swap waits for the drawing
// anyway); on larger desktops the threads are kept. Read when the renderer
// starts, so set before the first window; a player's own LP_NUM_THREADS
// wins. Other drivers do not read it.
void choose_software_renderer_threads() {
    SDL_Rect desktop;
    if (getenv("LP_NUM_THREADS") || SDL_GetDisplayBounds(0, &desktop) != 0) return;
    if ((long long)desktop.w * desktop.h <= 1920LL * 1200) setenv("LP_NUM_THREADS", "0", 0);
}

// SDL falls back to drivers that draw nowhere when no display answers (a
// wrong DISPLAY, a server that went away): the game would run unseen and
// never end. They count only when the player asked for them by name.
int shows_windows() {
    const char *driver = SDL_GetCurrentVideoDriver(), *asked = getenv("SDL_VIDEODRIVER");
    if (!driver) return 0;
    const int unseen = !strcmp(driver, "offscreen") || !strcmp(driver, "dummy");
    return !unseen || (asked && !strcmp(asked, driver));
}

// Tried once: the libraries under SDL tell of a display they cannot reach
// on standard error, and the game tells it in its own one line.
int start_video() {
    static int tried = 0;
    if (video_ready || tried) return video_ready;
    tried = 1;
    const int saved = quiet_stderr();
    const int started = start(SDL_INIT_VIDEO);
    restore_stderr(saved);
    if (!started) return 0;
    if (!shows_windows()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    video_ready = 1;
    choose_software_renderer_threads();
    return 1;
}

}  // namespace

int open_window(int w, int h, int colour_bits, const char *title, int fullscreen) {
    if (!start_video()) return 0;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // 32 and 24 bits are both eight bits of red, green and blue (the rest
    // of a 32-bit pixel is padding); no alpha channel, whose visuals a
    // desktop without a compositor would not show.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colour_bits == 16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colour_bits == 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colour_bits == 16 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // Full screen never changes the desktop's mode: the window covers the
    // desktop at its own resolution.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                         (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A desktop without a window manager ignores the full-screen state: the
    // window is made at the desktop's size there already.
    SDL_Rect r = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), w, h};
    if (fullscreen) SDL_GetDisplayBounds(0, &r);
    window = SDL_CreateWindow(title, r.x, r.y, r.w, r.h, flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (!window || !context || SDL_GL_MakeCurrent(window, context) != 0) {
        close_window();
        return 0;
    }
    // The frame is drawn at 640 x 480 before it is scaled: the window never
    // gets smaller.
    SDL_SetWindowMinimumSize(window, 640, 480);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_RaiseWindow(window);
    SDL_StartTextInput();
    return 1;
}

void close_window() {
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void swap_buffers() {
    if (window) SDL_GL_SwapWindow(window);
}

void *gl_proc(const char *name) { return context ? SDL_GL_GetProcAddress(name) : nullptr; }

void set_fullscreen(int fullscreen, int w, int h) {
    if (!window) return;
    if (fullscreen) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &r) == 0) {
            SDL_SetWindowPosition(window, r.x, r.y);
            SDL_SetWindowSize(window, r.w, r.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void drawable_size(int *w, int *h) {
    *w = *h = 0;
    if (window) SDL_GL_GetDrawableSize(window, w, h);
}

void usable_desktop_size(int *w, int *h) {
    SDL_Rect r = {0, 0, 640, 480};
    start_video();
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) SDL_GetDisplayBounds(0, &r);
    *w = r.w;
    *h = r.h;
}

void set_swap_pacing(int capped) {
    if (!capped) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive: a late frame shows at once instead of waiting a whole refresh.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

int refresh_rate() {
    SDL_DisplayMode mode;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (!video_ready || SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int poll_event(Event *event) {
    if (queue_count == 0 && video_ready) {
        SDL_Event e;
        while (queue_count == 0 && SDL_PollEvent(&e)) translate(e);
    }
    if (queue_count == 0) return 0;
    *event = queue[queue_head];
    queue_head = (queue_head + 1) % queue_size;
    queue_count--;
    return 1;
}

// A scripted pad for the tests: SHOOTER_VIRTUAL_PAD="MS:CONTROLS;..." attaches
// SDL's virtual joystick as a game controller and, from MS milliseconds after
// the first look at the pad, holds CONTROLS (a comma list of up, down, left,
// right (the stick), dup, ddown, dleft, dright (the D-pad), a, b, x, start,
// back; empty for nothing), or unplugs the pad ("unplug").
namespace {

// The virtual device is numbered as SDL numbers a game controller's own
// buttons and axes, and mapped so: SDL's mapping of its virtual joysticks,
// where it gives one, then says the same.
const char virtual_pad_mapping[] = "Shooter virtual pad,a:b0,b:b1,x:b2,back:b4,start:b6,dpup:b11,"
                                   "dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,";

SDL_Joystick *virtual_pad = nullptr;
const char *virtual_script = nullptr;   // the step not yet applied
uint32_t virtual_start = 0;

void attach_virtual_pad() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        fprintf(stderr, "SHOOTER_VIRTUAL_PAD: no virtual joystick: %s\n", SDL_GetError());
        return;
    }
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_GameControllerAddMapping((std::string(guid) + "," + virtual_pad_mapping).c_str());
    virtual_pad = SDL_JoystickOpen(index);
    virtual_start = SDL_GetTicks();
}

void hold_virtual(const std::string &controls) {
    static const struct {
        const char *name;
        SDL_GameControllerButton button;
    } buttons[] = {{"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
                   {"x", SDL_CONTROLLER_BUTTON_X},           {"back", SDL_CONTROLLER_BUTTON_BACK},
                   {"start", SDL_CONTROLLER_BUTTON_START},   {"dup", SDL_CONTROLLER_BUTTON_DPAD_UP},
                   {"ddown", SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {"dleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                   {"dright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    int x = 0, y = 0;
    for (const auto &b : buttons) {
        const int held = (',' + controls + ',').find(std::string(",") + b.name + ",") != std::string::npos;
        SDL_JoystickSetVirtualButton(virtual_pad, b.button, Uint8(held));
    }
    if ((',' + controls + ',').find(",left,") != std::string::npos) x = -32768;
    if ((',' + controls + ',').find(",right,") != std::string::npos) x = 32767;
    if ((',' + controls + ',').find(",up,") != std::string::npos) y = -32768;
    if ((',' + controls + ',').find(",down,") != std::string::npos) y = 32767;
    SDL_JoystickSetVirtualAxis(virtual_pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x));
    SDL_JoystickSetVirtualAxis(virtual_pad, SDL_CONTROLLER_AXIS_LEFTY, Sint16(y));
}

// One step a reading at most: on a busy machine two readings can be further
// apart than a step lasts (Start is held 0.3 s), and a step replaced by the
// next within one reading would never reach the game.
void run_virtual_script() {
    if (!virtual_pad || !virtual_script || !*virtual_script) return;
    const char *colon = strchr(virtual_script, ':');
    if (!colon || SDL_GetTicks() - virtual_start < Uint32(atoi(virtual_script))) return;
    const char *end = strchr(colon, ';');
    const std::string controls(colon + 1, end ? end : colon + strlen(colon));
    virtual_script = end ? end + 1 : nullptr;
    if (controls == "unplug") {
        const SDL_JoystickID id = SDL_JoystickInstanceID(virtual_pad);
        SDL_JoystickClose(virtual_pad);
        virtual_pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    } else {
        hold_virtual(controls);
    }
}

}  // namespace

void read_pad(engine::PadReading *r) {
    *r = engine::PadReading{};
    static int started = 0;
    if (!started) {
        started = 1;
        if (!start(SDL_INIT_GAMECONTROLLER)) return;
        virtual_script = getenv("SHOOTER_VIRTUAL_PAD");
        if (virtual_script) attach_virtual_pad();
        open_first_pad();
    }
    run_virtual_script();
    if (!pad) return;
    auto button = [](SDL_GameControllerButton b) { return int(SDL_GameControllerGetButton(pad, b)); };
    r->connected = 1;
    r->stick_x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    r->stick_y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    r->dpad_up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    r->dpad_down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    r->dpad_left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    r->dpad_right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    r->a = button(SDL_CONTROLLER_BUTTON_A);
    r->b = button(SDL_CONTROLLER_BUTTON_B);
    r->x = button(SDL_CONTROLLER_BUTTON_X);
    r->start = button(SDL_CONTROLLER_BUTTON_START);
    r->back = button(SDL_CONTROLLER_BUTTON_BACK);
}

uint32_t ticks_ms() {
    start(SDL_INIT_TIMER);
    return SDL_GetTicks();
}

void sleep_ms(int ms) {
    if (ms > 0) SDL_Delay(Uint32(ms));
}

namespace {

int open_audio_device(int rate, audio_fill fill) {
    if (!start(SDL_INIT_AUDIO)) return 0;
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = sdl_audio_callback;
    audio_callback = fill;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_device) {
        audio_callback = nullptr;
        return 0;
    }
    SDL_PauseAudioDevice(audio_device, 0);
    return have.freq;
}

}  // namespace

int open_audio_output(int rate, audio_fill fill) {
    const int saved_stderr = quiet_stderr();
    const int opened = open_audio_device(rate, fill);
    restore_stderr(saved_stderr);
    return opened;
}

void close_audio_output() {
    if (!audio_device) return;
    SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    audio_callback = nullptr;
}

void lock_audio() {
    if (audio_device) SDL_LockAudioDevice(audio_device);
}

void unlock_audio() {
    if (audio_device) SDL_UnlockAudioDevice(audio_device);
}

void message_box(const char *caption, const char *text) {
    if (getenv("SHOOTER_NO_MESSAGE_BOX")) return;
    // Without a desktop there is nobody to click the box away.
    const char *display = getenv("DISPLAY"), *wayland = getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, window);
}

}  // namespace platform
