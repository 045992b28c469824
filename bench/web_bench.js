// The browser build's budgets, measured in headless Chromium with software
// GL: page load to the first drawn frame (goal < 3 s), frames per second in
// the first level at 1280 x 720 (goal >= 30), and the site's size compressed
// (goal < 15 MB). Prints the figures; judges nothing.
// Usage: node web_bench.js SITE_DIR  (bench/web prepares and runs it)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const phone = require('../tests/web/phone');

const site = path.resolve(process.argv[2]);

function compressedSize() {
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(site)) {
    const data = fs.readFileSync(path.join(site, name));
    raw += data.length;
    gzip += zlib.gzipSync(data, { level: 9 }).length;
  }
  return { raw, gzip };
}

// Milliseconds from the start of navigation to the end of the game's first frame.
async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  return page.evaluate(() => new Promise((resolve) => {
    const check = () => {
      const running = typeof Module !== 'undefined' && Module.trundloRunning;
      const p = running && JSON.parse(Module.ccall('trundlo_probe', 'string', [], []));
      if (p && p.frame >= 1) resolve(performance.now());
      else requestAnimationFrame(check);
    };
    check();
  }));
}

async function fps(page, seconds) {
  const a = await phone.probe(page);
  const t0 = Date.now();
  await phone.sleep(seconds * 1000);
  const b = await phone.probe(page);
  return (b.frame - a.frame) / ((Date.now() - t0) / 1000);
}

async function main() {
  const server = await phone.serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await phone.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
    const loads = [];
    for (let i = 0; i < 3; ++i) loads.push(await firstFrame(page, url));
    const fingers = new phone.Fingers(page, await page.createCDPSession());
    await phone.waitFor('the main menu', async () => (await phone.probe(page)).scene === 'Main Menu', 30);
    const menuFps = await fps(page, 3);
    await fingers.tap(1, await phone.pointOf(page, 'Hud/playButton'));
    await phone.waitFor('the level selection', async () => (await phone.probe(page)).scene === 'Level Selection', 30);
    await // The card's close button lies over another level's button, and its
    // release reaches the game: choose level 1 again before driving.
    await phone.pressUntil(page, fingers, ['Numbers/Button 1', 'driveBtn'], 'Level1', 40);
    await phone.waitFor('Level1', async () => (await phone.probe(page)).truck, 30);
    await phone.sleep(3000);
    const levelFps = await fps(page, 5);
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    const size = compressedSize();
    console.log(`web bench: WebGL 2 through ${renderer}`);
    const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
    console.log(`web bench: page load to first drawn frame: ${loads.map((t) => (t / 1000).toFixed(2) + ' s').join(', ')} (goal < 3 s)`);
    console.log(`web bench: main menu at 1280x720: ${menuFps.toFixed(1)} fps`);
    console.log(`web bench: Level1 at 1280x720: ${levelFps.toFixed(1)} fps (goal >= 30)`);
    console.log(`web bench: site ${mb(size.raw)}, gzip -9 ${mb(size.gzip)} (goal < 15 MB)`);
  } finally {
    await phone.close(browser);
    server.close();
  }
}

main().catch((e) => {
  console.error('web bench: ' + e.message);
  process.exit(1);
});
