// The page side of the binding: small JavaScript calls into the canvas and
// the browser's APIs. shell.html sets up Module.canvas and the listeners.
#include "web/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, js_open_canvas, (int width, int height, int smooth), {
    const canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
    Module['frameContext'] = canvas.getContext('2d', {alpha: false});
    if (Module['onDisplayOpen']) Module['onDisplayOpen']();
});

// The array is a view of the program's memory, not a copy, and is made anew on each call because
// memory growth replaces HEAPU8.buffer. putImageData copies the pixels before it returns, so the
// caller may then reuse its buffer.
EM_JS(void, js_show_frame, (const void *rgba, int width, int height), {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module['frameContext'].putImageData(new ImageData(pixels, width, height), 0, 0);
    Module['framesShown'] = (Module['framesShown'] || 0) + 1;
    if (Module['framesShown'] === 1) Module['firstFrameAt'] = performance.now();
});

// A hidden page gets no animation frames: a timer stands in for them.
EM_ASYNC_JS(void, js_wait_for_refresh, (int frame_rate), {
    await new Promise(resolve => {
        if (frame_rate > 0 || document.hidden) {
            // The delay counts from this call, not from the previous frame: 50 gives 20 ms, and a
            // hidden page with frame_rate 0 gets about 16.7 ms.
            setTimeout(resolve, 1000 / (frame_rate > 0 ? frame_rate : 60));
            return;
        }
        requestAnimationFrame(() => resolve());
    });
});

// Writes twelve ints at out. The first connected pad is kept unless a later one has the standard
// mapping, which ends the search. Without a pad, or for a button or axis it lacks, the value is 0;
// an axis at 0.5 becomes 16384.
EM_JS(void, js_read_pad, (int *out), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let pad = null;
    for (const p of pads) if (p && p.connected && (p.mapping === 'standard' || !pad)) { pad = p; if (p.mapping === 'standard') break; }
    const held = i => pad && pad.buttons[i] && pad.buttons[i].pressed ? 1 : 0;
    const axis = i => pad && pad.axes.length > i ? Math.round(Math.max(-1, Math.min(1, pad.axes[i])) * 32767) : 0;
    // connected, stick x, stick y, D-pad up, down, left, right, A, B, X, Start, Back
    const values = [pad ? 1 : 0, axis(0), axis(1), held(12), held(13), held(14), held(15),
                    held(0), held(1), held(2), held(9), held(8)];
    for (let i = 0; i < values.length; i++) HEAP32[(out >> 2) + i] = values[i];
});

EM_JS(int, js_set_full_screen, (int full), {
    return Module['setFullScreen'] ? Module['setFullScreen'](!!full) : 0;
});

EM_JS(void, js_show_message, (const char *text), {
    if (Module['showMessage']) Module['showMessage'](UTF8ToString(text));
});

// The name offered is what follows the last slash; without one, lastIndexOf gives -1 and the whole
// name is used. The object URL is revoked only after ten seconds, since the download may still
// need it after click returns.
EM_JS(void, js_download_file, (const char *path), {
    const name = UTF8ToString(path);
    const bytes = FS.readFile(name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/bmp'}));
    link.download = name.substring(name.lastIndexOf('/') + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});
// clang-format on

namespace web_page {

void open_canvas(int width, int height, int smooth) { js_open_canvas(width, height, smooth); }

void show_frame(const uint32_t *rgba, int width, int height) { js_show_frame(rgba, width, height); }

// The program is suspended here until the promise resolves, so the page's key and focus handlers
// can change the binding's state before this returns.
void wait_for_refresh(int frame_rate) { js_wait_for_refresh(frame_rate); }

void read_pad(engine::PadReading *reading) {
    // Must have room for every value js_read_pad writes; they are passed on by position, so the
    // order there and here has to change together.
    int v[12];
    js_read_pad(v);
    *reading = engine::PadReading{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

int set_full_screen(int full) { return js_set_full_screen(full); }

void show_message(const char *text) { js_show_message(text); }

void download_file(const char *path) { js_download_file(path); }

}  // namespace web_page
