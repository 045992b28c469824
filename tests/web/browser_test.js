// Plays the browser build on a phone-sized headless Chromium with touches
// only: past the splash, Play on the main menu, drive on the level selection
// into the first level, a turn of the wheel, the gear
// to F and GAS held; the truck must have moved forward and turned. A reload
// must bring back the save written during play, and a damaged save must
// leave a fresh start. Saves screenshots of the menu
// and of driving next to the site. Usage: node browser_test.js SITE_DIR OUT_DIR
'use strict';
const assert = require('assert');
const path = require('path');
const phone = require('./phone');

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));

const WHEEL = 1, GAS = 2, TAP = 3;
const wheelPath = 'Hud/Controls/Driving/Steering Wheel';

async function scene(page) {
  const p = await phone.probe(page);
  return p && p.scene;
}

// A thumb on the wheel's rim moved clockwise by the given angle, in steps;
// wheel is [x, y, radius] in CSS pixels.
async function turnWheel(page, fingers, wheel, degrees) {
  const [cx, cy, radius] = wheel;
  const r = radius * 0.75;
  const centre = [cx, cy];
  const at = (a) => [centre[0] + r * Math.cos(a), centre[1] + r * Math.sin(a)];
  let a = -Math.PI / 2; // the top of the wheel; y grows downward
  await fingers.press(WHEEL, ...at(a));
  await phone.frames(page, 2);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    a = -Math.PI / 2 + (degrees * Math.PI / 180) * (i / steps);
    await fingers.move(WHEEL, ...at(a));
    await phone.frames(page, 1);
  }
}

function headingChange(from, to) {
  let d = to - from;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

async function main() {
  const server = await phone.serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await phone.launch();
  const failures = [];
  try {
    const page = await browser.newPage();
    const errors = phone.watchErrors(page);
    await page.setViewport(phone.PHONE);
    await page.goto(url, { waitUntil: 'load' });
    const cdp = await page.createCDPSession();
    const fingers = new phone.Fingers(page, cdp);

    // The canvas draws at the device pixel ratio.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio };
    });
    await phone.waitFor('the main menu', async () => (await scene(page)) === 'Main Menu', 30);
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio };
    });
    assert.ok(Math.abs(drawn.dpr - 2.6) < 1e-3, 'device pixel ratio ' + drawn.dpr);
    assert.ok(Math.abs(drawn.w - drawn.cssW * drawn.dpr) <= 2 && Math.abs(drawn.h - drawn.cssH * drawn.dpr) <= 2,
      'the canvas follows the device pixel ratio: ' + JSON.stringify({ before: canvas, drawn }));
    await phone.sleep(500);
    await page.screenshot({ path: path.join(out, 'web-menu.png') });

    // The first tap: full screen and sound; it presses Play as well.
    const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    const play = await phone.pointOf(page, 'Hud/playButton');
    assert.ok(play, 'the Play button is on the menu');
    await fingers.tap(TAP, play);
    await phone.waitFor('the level selection', async () => (await scene(page)) === 'Level Selection', 20);
    await // The card's close button lies over another level's button, and its
    // release reaches the game: choose level 1 again before driving.
    await phone.pressUntil(page, fingers, ['Numbers/Button 1', 'driveBtn'], 'Level1', 40);
    const afterTap = await page.evaluate(() => ({
      fullscreen: !!document.fullscreenElement,
      audio: Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state,
    }));
    assert.ok(!audioBefore, 'no sound before the first touch: ' + audioBefore);
    assert.strictEqual(afterTap.audio, 'running', 'sound runs after the first touch');
    assert.ok(afterTap.fullscreen, 'the page went full screen on the first tap');

    // The level opens with a look at the load; then the truck is ours.
    await phone.waitFor('the truck', async () => (await phone.probe(page)).truck, 20);
    await phone.sleep(4000);
    const start = (await phone.probe(page)).truck;
    const wheel = await phone.pointOf(page, wheelPath);
    const gear = await phone.pointOf(page, 'Hud/Controls/Driving/Gear Button');
    const gas = await phone.pointOf(page, 'Hud/Controls/Driving/Race Pedal');
    assert.ok(wheel && gear && gas, 'the driving controls are on screen: ' + JSON.stringify({ wheel, gear, gas }));
    console.log('browser: controls at ' + JSON.stringify({ wheel, gear, gas }));

    // The HUD takes a button's release from the first finger down only: the
    // gear goes first, then GAS is held and the other thumb turns the wheel.
    await fingers.tap(TAP, gear);
    await fingers.press(GAS, ...gas);
    await turnWheel(page, fingers, wheel, 60);
    // Until the truck has gone a few lengths: far enough to show the turn,
    // short of the houses beside the road whatever the frame rate.
    const gone = (p) => Math.hypot(p.x - start.x, p.z - start.z);
    const end = await phone.waitFor('the truck to drive off', async () => {
      const truck = (await phone.probe(page)).truck;
      return truck && gone(truck) > 12 ? truck : null;
    }, 60);
    await page.screenshot({ path: path.join(out, 'web-driving.png') });
    await fingers.lift(GAS);
    await fingers.lift(WHEEL);
    const rad = start.heading * Math.PI / 180;
    const forward = (end.x - start.x) * Math.sin(rad) + (end.z - start.z) * Math.cos(rad);
    const turned = headingChange(start.heading, end.heading);
    console.log(`browser: the truck went ${forward.toFixed(1)} m forward and turned ${turned.toFixed(1)} degrees`);
    assert.ok(forward > 2, 'the truck moved forward: ' + JSON.stringify({ start, end }));
    assert.ok(Math.abs(turned) > 3, 'the truck turned: ' + JSON.stringify({ start, end }));

    // Progress written during play survives a reload.
    const saved = (await phone.probe(page)).store;
    await phone.waitFor('the save to reach the browser storage', () => page.evaluate(() =>
      Module.trundloStorage.synced > 0 && !Module.trundloStorage.busy), 10);
    await page.reload({ waitUntil: 'load' });
    await phone.waitFor('the game after the reload', async () => (await scene(page)) === 'Splash', 30);
    const restored = (await phone.probe(page)).store;
    for (const key of ['selectionOn', 'cam']) {
      assert.ok(key in saved, `play wrote '${key}'`);
      assert.deepStrictEqual(restored[key], saved[key], `'${key}' came back after the reload`);
    }

    // A damaged save is set aside and the game starts fresh.
    await phone.waitFor('a written save', async () => !(await phone.probe(page)).unsaved, 10);
    await page.evaluate(() => new Promise((resolve, reject) => {
      FS.writeFile('/save/save.json', '{ "format": 1, "entries": [ { "key"');
      FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }));
    await page.reload({ waitUntil: 'load' });
    await phone.waitFor('the game after a damaged save', async () => (await scene(page)) === 'Splash', 30);
    const fresh = (await phone.probe(page)).store;
    assert.ok(!('selectionOn' in fresh), 'the damaged save was not read: ' + JSON.stringify(fresh));
    const aside = await page.evaluate(() => FS.readdir('/save').filter((n) => n.startsWith('save.json.damaged')));
    assert.strictEqual(aside.length, 1, 'the damaged save was kept aside: ' + aside);
    assert.deepStrictEqual(errors, [], 'no errors on the page');
  } catch (e) {
    failures.push(e);
  } finally {
    await phone.close(browser);
    server.close();
  }
  if (failures.length) {
    console.error('browser: FAILED: ' + failures[0].message);
    process.exit(1);
  }
  console.log('browser: passed');
}

main();
