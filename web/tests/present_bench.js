// Two ways to show a 640 x 480 RGBA frame in a canvas, timed in the page:
// putImageData on a 2D canvas (what the binding does) and a WebGL texture
// upload drawn as one quad. Each frame ends with a one-pixel read, so that
// the work is done before the clock is read. Returns ms a frame for each.
(() => {
  const w = 640, h = 480, frames = 200;
  const pixels = new Uint8ClampedArray(w * h * 4);
  for (let i = 0; i < pixels.length; i++) pixels[i] = (i * 7) & 255;
  const time = (draw) => {
    draw(0);
    const start = performance.now();
    for (let f = 1; f <= frames; f++) draw(f);
    return (performance.now() - start) / frames;
  };

  const c2 = document.createElement('canvas');
  c2.width = w; c2.height = h;
  const ctx = c2.getContext('2d', {alpha: false});
  const image = new ImageData(pixels, w, h);
  const put = time(() => { ctx.putImageData(image, 0, 0); ctx.getImageData(0, 0, 1, 1); });

  const cg = document.createElement('canvas');
  cg.width = w; cg.height = h;
  const gl = cg.getContext('webgl', {alpha: false, antialias: false});
  if (!gl) return {putImageData: put, webgl: null};
  const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  const bytes = new Uint8Array(pixels.buffer), one = new Uint8Array(4);
  const upload = time(() => {
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, one);
  });
  return {putImageData: put, webgl: upload};
})()
