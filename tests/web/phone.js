// A phone for the browser build's test and benchmark: headless Chromium
// driven through its DevTools protocol, a local server for the site, and
// fingers that reach the page only as real touch events.
'use strict';
const fs = require('fs');
const { spawn } = require('child_process');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Serves a folder on 127.0.0.1 at a free port (or the one given) with the
// site's own server (scripts/web-serve: types, precompressed files,
// caching); resolves to an object with address().port and close().
function serve(dir, port = 0) {
  const script = path.join(__dirname, '..', '..', 'scripts', 'web-serve');
  const child = spawn('python3', [script, dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('exit', (code) => { if (code !== null) reject(new Error('the site server stopped: ' + code)); });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ address: () => ({ port: +m[1] }), close: () => child.kill() });
    });
  });
}

// Headless Chromium with WebGL 2 through its software path and sound that
// needs a gesture, as on a phone.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trundlo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', `--use-angle=${process.env.TRUNDLO_ANGLE || 'swiftshader'}`, '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      '--autoplay-policy=user-gesture-required', '--no-first-run', '--disable-background-timer-throttling',
    ],
  });
  browser.profileDir = profile;
  return browser;
}

async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profileDir, { recursive: true, force: true });
}

// The page's console errors, uncaught exceptions and failed requests.
function watchErrors(page) {
  const errors = [];
  // The ad mediator logs each ad request at error level by design; that line is not a fault.
  const expected = (text) => text.startsWith('[error] OnAdRequest------');
  page.on('console', (m) => { if (m.type() === 'error' && !expected(m.text())) errors.push('console: ' + m.text()); });
  page.on('pageerror', (e) => errors.push('page: ' + e.message));
  page.on('requestfailed', (r) => errors.push('request: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  return errors;
}

// The game's read-only probe (null before the game started).
async function probe(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.trundloRunning
    ? JSON.parse(Module.ccall('trundlo_probe', 'string', [], [])) : null));
}

// Where a named object is on the canvas, in CSS pixels; null when it is not there.
async function pointOf(page, name) {
  return page.evaluate((n) => JSON.parse(Module.ccall('trundlo_screen_point', 'string', ['string'], [n])), name);
}

// Polls check until it gives a truthy value; a check that throws (the page
// navigating meanwhile) counts as not yet.
async function waitFor(what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let failure = null;
    const value = await Promise.resolve().then(check).catch((e) => { failure = e; return null; });
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + (failure ? ` (${failure.message})` : ''));
    await new Promise((r) => setTimeout(r, 100));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the game ran n more frames: software GL can be slow, and a
// touch must last frames, not milliseconds, to be seen as a touch.
async function frames(page, n) {
  const start = (await probe(page)).frame;
  await waitFor(n + ' frames', async () => (await probe(page)).frame >= start + n, Math.max(30, n / 4));
}

// Presses named objects in turn until the game reaches a scene, closing the
// advertising cards in the way first, as a player would: with the card's own
// close button once it offers one.
async function pressUntil(page, fingers, names, scene, seconds) {
  await waitFor(scene, async () => {
    for (const name of names) {
      const p = await probe(page);
      if (p.scene === scene) return true;
      if (p.sdkClose) await fingers.tap(9, p.sdkClose);
      else if (!p.sdkModal) {
        const at = await pointOf(page, name);
        if (at) await fingers.tap(9, at);
      }
    }
    return false;
  }, seconds);
}

// Fingers on the touch screen through Input.dispatchTouchEvent: a press or a
// move lists every finger that is down; a lift lists only the finger that
// lifts, since the browser ends the fingers a touchEnd names; a cancel (the
// system taking the touches, as for a call) ends them all.
class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.down = new Map();
  }
  list() {
    return [...this.down].map(([id, [x, y]]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async press(id, x, y) {
    this.down.set(id, [x, y]);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.list() });
  }
  async move(id, x, y) {
    this.down.set(id, [x, y]);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.list() });
  }
  async lift(id) {
    const [x, y] = this.down.get(id);
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent',
      { type: 'touchEnd', touchPoints: [{ x, y, id, radiusX: 4, radiusY: 4, force: 1 }] });
  }
  async cancelAll() {
    this.down.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }
  async tap(id, p) {
    await this.press(id, p[0], p[1]);
    await frames(this.page, 2);
    await this.lift(id);
    await frames(this.page, 2);
  }
}

// A phone in landscape: 915 x 412 CSS pixels at a device pixel ratio of 2.6.
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true };

// A 9 Mbit/s phone link with 80 ms round trips; its speed in bytes a second.
const LINK_BYTES_PER_S = 9e6 / 8;

// A phone-sized page with an empty cache on the phone link, and its CDP
// session, in a browser context of its own: no service worker or storage of
// an earlier visit serves it. Closing the page closes its context.
async function throttledPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => { await close(); await context.close(); };
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 80, downloadThroughput: LINK_BYTES_PER_S, uploadThroughput: LINK_BYTES_PER_S });
  return { page, cdp };
}

module.exports = {
  serve, launch, close, watchErrors, probe, pointOf, waitFor, sleep, frames, pressUntil, Fingers, PHONE,
  LINK_BYTES_PER_S, throttledPage,
};
