// The browser build's figures, measured in headless Chromium with software
// GL: page load to the first drawn frame and to the main menu over a
// throttled 9 Mbit/s link with 80 ms round trips, cold (goals: first frame
// and main menu < 3 s), the bytes of the first screen and of the whole site
// as served (compressed, goal <= 3 MB), and Level1's frames
// per second at 1280 x 720 (device pixel ratio 1, goal >= 60) and at
// 2400 x 1080 (800 x 360 CSS pixels at a ratio of 3, goal >= 30), with the
// 3D scale the game chose from its frame time. Medians of several runs.
// Prints the figures; judges nothing (bench/goals.txt holds the goals).
// Usage: node web_bench.js SITE_DIR  (bench/web prepares and runs it)
'use strict';
const fs = require('fs');
const path = require('path');
const phone = require('../tests/web/phone');

const site = path.resolve(process.argv[2]);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The site as a browser gets it: the best precompressed copy of each file.
function servedSize() {
  let total = 0;
  for (const name of fs.readdirSync(site)) {
    if (/\.(gz|br)$/.test(name)) continue;
    const sizes = ['', '.br', '.gz'].map((s) => path.join(site, name + s)).filter((f) => fs.existsSync(f))
      .map((f) => fs.statSync(f).size);
    total += Math.min(...sizes);
  }
  return total;
}

// One throttled first load: seconds to the first frame and to the main menu, bytes before the first frame.
async function throttledLoad(browser, url) {
  const { page, cdp } = await phone.throttledPage(browser);
  let bytes = 0, counting = true;
  cdp.on('Network.loadingFinished', (e) => { if (counting) bytes += e.encodedDataLength; });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await phone.waitFor('the first frame', async () => {
    const p = await phone.probe(page);
    return p && p.frame >= 1;
  }, 120);
  const first = (Date.now() - t0) / 1000;
  counting = false;
  await phone.waitFor('the main menu', async () => (await phone.probe(page)).scene === 'Main Menu', 180);
  const menu = (Date.now() - t0) / 1000;
  await page.close();
  return { first, menu, bytes };
}

// Level1's frame rate at a screen size, after the game settled its 3D scale.
async function levelFps(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url + '?scene=Level1', { waitUntil: 'load' });
  await phone.waitFor('Level1', async () => {
    const p = await phone.probe(page);
    return p && p.truck;
  }, 120);
  await phone.sleep(8000); // past the opening look at the load, and time for the scale to settle
  const rates = [];
  for (let i = 0; i < 3; ++i) {
    const a = await phone.probe(page);
    const t0 = Date.now();
    await phone.sleep(3000);
    const b = await phone.probe(page);
    rates.push((b.frame - a.frame) / ((Date.now() - t0) / 1000));
  }
  const p = await phone.probe(page);
  await page.close();
  return { fps: median(rates), scale: p.renderScale, drawable: p.drawable };
}

async function main() {
  const server = await phone.serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await phone.launch();
  try {
    const loads = [];
    for (let i = 0; i < 3; ++i) loads.push(await throttledLoad(browser, url));
    const small = await levelFps(browser, url, { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
    const phoneSized = await levelFps(browser, url,
      { width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    const page = await browser.newPage();
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
    const s = (xs) => median(xs).toFixed(2) + ' s';
    console.log(`web bench: WebGL 2 through ${renderer}`);
    console.log(`web bench: 9 Mbit/s first frame ${s(loads.map((l) => l.first))} (goal < 3 s), ` +
      `main menu ${s(loads.map((l) => l.menu))} (goal < 3 s), first screen ${mb(median(loads.map((l) => l.bytes)))} on the wire`);
    const level = (name, r, goal) => console.log(`web bench: Level1 at ${name}: ${r.fps.toFixed(1)} fps (goal >= ${goal}), ` +
      `drawable ${r.drawable.join('x')}, 3D scale ${r.scale.toFixed(2)}`);
    level('1280x720', small, 60);
    level('2400x1080 (800x360 CSS, DPR 3)', phoneSized, 30);
    console.log(`web bench: site as served ${mb(servedSize())} (goal <= 3 MB)`);
  } finally {
    await phone.close(browser);
    server.close();
  }
}

main().catch((e) => {
  console.error('web bench: ' + e.message);
  process.exit(1);
});
