// Plays the browser build on a phone-sized headless Chromium with touches
// only: past the splash, Play on the main menu, drive on the level selection
// into the first level. There: cancelled touches on the gear and PAUSE act
// on nothing; two thumbs drive (GAS held and pumped while the wheel is
// turned) with a third finger on CAMERA and then PAUSE; the truck must have
// moved forward, turned, and stopped turning once the wheel was let go. A
// hidden page pauses the game and its sound and comes back to the pause menu;
// upright the page asks to turn the phone, and after a resize the canvas and
// the controls follow. A reload must bring back the save written during
// play, and a damaged save must leave a fresh start. Saves screenshots of
// the menu and of driving next to the site.
// Usage: node browser_test.js SITE_DIR OUT_DIR
'use strict';
const assert = require('assert');
const path = require('path');
const phone = require('./phone');

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));

const WHEEL = 1, GAS = 2, TAP = 3, THIRD = 4;
const CONTROLS = {
  wheel: 'Hud/Controls/Driving/Steering Wheel',
  gear: 'Hud/Controls/Driving/Gear Button',
  gas: 'Hud/Controls/Driving/Race Pedal',
  pause: 'Hud/Controls/Pause',
  camera: 'Hud/Controls/Camera Button',
};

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

// Closes the advertising cards in front, as a player would, with each card's
// own close button once it offers one.
async function closeCards(page, fingers) {
  await phone.waitFor('the cards to close', async () => {
    const p = await phone.probe(page);
    if (!p.sdkModal) return true;
    if (p.sdkClose) await fingers.tap(TAP, p.sdkClose);
    return false;
  }, 30);
}

// Presses RESUME in the pause menu until the game runs again, closing the
// advertisements the pause shows and the one the resume asks for, which
// shows a moment later.
async function resume(page, fingers) {
  await phone.waitFor('the game to resume', async () => {
    const p = await phone.probe(page);
    if (p.timeScale === 1) return true;
    if (p.sdkClose) await fingers.tap(TAP, p.sdkClose);
    else if (!p.sdkModal) await fingers.tap(TAP, await phone.pointOf(page, 'Hud/Pause Menu/Resume Button'));
    return false;
  }, 30);
  await phone.frames(page, 40);
  await closeCards(page, fingers);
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
  let page;
  try {
    page = await browser.newPage();
    // A phone grants the screen wake lock to a visible page; headless Chromium is told to.
    await (await browser.target().createCDPSession()).send('Browser.grantPermissions',
      { origin: url.replace(/\/$/, ''), permissions: ['wakeLockScreen'] });
    const errors = phone.watchErrors(page);
    await page.setViewport(phone.PHONE);
    // Every frame 1/60 s of game time: the truck goes as far in a frame on a slow machine as on a fast one.
    await page.goto(url + '?fixed-time', { waitUntil: 'load' });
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
    // The card's close button lies over another level's button, and its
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
    await phone.frames(page, 240); // 4 s of game time
    const controls = async () => {
      const at = {};
      for (const [key, name] of Object.entries(CONTROLS)) at[key] = await phone.pointOf(page, name);
      return at;
    };
    let at = await controls();
    assert.ok(Object.values(at).every((p) => p), 'the driving controls are on screen: ' + JSON.stringify(at));
    console.log('browser: controls at ' + JSON.stringify(at));
    const truckNow = async () => (await phone.probe(page)).truck;
    const gone = (from, to) => Math.hypot(to.x - from.x, to.z - from.z);

    // A touch the system takes away acts on nothing: not on the gear, not on PAUSE.
    await fingers.press(TAP, ...at.gear);
    await phone.frames(page, 3);
    await fingers.cancelAll();
    await phone.frames(page, 3);
    assert.strictEqual((await phone.probe(page)).gear, 0, 'a cancelled touch on the gear left it in neutral');
    await fingers.press(TAP, ...at.pause);
    await phone.frames(page, 3);
    await fingers.cancelAll();
    await phone.frames(page, 5);
    assert.strictEqual((await phone.probe(page)).timeScale, 1, 'a cancelled touch on PAUSE did not pause');

    // Hidden (another tab, another app) the game pauses and its sound stops;
    // back, the pause menu is there.
    const other = await browser.newPage();
    await other.bringToFront();
    await phone.sleep(300);
    const hidden = await page.evaluate(() => ({ state: document.visibilityState, audio: Module.SDL2.audioContext.state }));
    assert.deepStrictEqual(hidden, { state: 'hidden', audio: 'suspended' }, 'hidden: the sound stopped');
    await phone.sleep(1000);
    await page.bringToFront();
    await other.close();
    await phone.frames(page, 3);
    const back = await phone.probe(page);
    assert.strictEqual(back.timeScale, 0, 'back from hidden the game is paused');
    assert.ok(await phone.pointOf(page, 'Hud/Pause Menu/Resume Button'), 'back from hidden the pause menu shows');
    await phone.waitFor('the sound to come back', () => page.evaluate(() => Module.SDL2.audioContext.state === 'running'), 5);
    await resume(page, fingers);

    // Turned upright mid-level, the phone asks to be turned back and the
    // level pauses; turned back at another size, the pause menu waits, and
    // the canvas and every control follow the new screen.
    assert.strictEqual((await phone.probe(page)).timeScale, 1, 'the level runs before the phone turns');
    await page.setViewport({ ...phone.PHONE, width: 412, height: 915, isLandscape: false });
    await phone.frames(page, 5);
    assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
      'upright, the page asks to turn the phone');
    const uprightTruck = await truckNow();
    await phone.frames(page, 30);
    assert.strictEqual((await phone.probe(page)).timeScale, 0, 'upright, the level paused');
    assert.ok(gone(uprightTruck, await truckNow()) < 0.05, 'upright, the truck stood still');
    const narrow = { ...phone.PHONE, width: 800, height: 360 };
    await page.setViewport(narrow);
    await phone.frames(page, 5);
    const resized = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        turn: getComputedStyle(document.getElementById('turn')).display };
    });
    assert.strictEqual(resized.turn, 'none', 'sideways again, the prompt went');
    assert.ok(resized.cssW === 800 && resized.cssH === 360 && Math.abs(resized.w - 800 * 2.6) <= 2 &&
      Math.abs(resized.h - 360 * 2.6) <= 2, 'the canvas follows the new size: ' + JSON.stringify(resized));
    assert.strictEqual((await phone.probe(page)).timeScale, 0, 'turned back, the level waits paused');
    assert.ok(await phone.pointOf(page, 'Hud/Pause Menu/Resume Button'), 'turned back, the pause menu shows');
    await resume(page, fingers);
    at = await controls();
    for (const [key, p] of Object.entries(at)) {
      const r = key === 'wheel' ? p[2] : 0;
      assert.ok(p[0] - r >= -1 && p[0] + r <= narrow.width + 1 && p[1] - r >= -1 && p[1] + r <= narrow.height + 1,
        `the ${key} is on the resized screen: ` + JSON.stringify(p));
    }
    await page.setViewport(phone.PHONE);

    at = await controls();
    // Two thumbs: GAS held first, then the wheel turned; GAS pumped while the
    // wheel stays turned, and a third finger on CAMERA meanwhile.
    const start = await truckNow();
    await fingers.tap(TAP, at.gear);
    await fingers.press(GAS, ...at.gas);
    await phone.frames(page, 5);
    await turnWheel(page, fingers, at.wheel, -90); // left, away from the crates on the verge
    const camBefore = (await phone.probe(page)).session.cam;
    await fingers.tap(THIRD, at.camera);
    const camAfter = (await phone.probe(page)).session.cam;
    assert.notStrictEqual(camAfter, camBefore, 'a third finger on CAMERA changed the view: ' + camBefore + ' ' + camAfter);
    for (let pump = 0; pump < 3; ++pump) {
      await fingers.lift(GAS);
      await phone.frames(page, 4);
      await fingers.press(GAS, ...at.gas);
      await phone.frames(page, 8);
    }
    // While the level is played the screen is kept awake; a pause lets it sleep.
    const wakeLock = () => page.evaluate(() => !!(Module.trundloWake.lock && !Module.trundloWake.lock.released));
    await phone.waitFor('a wake lock while driving', wakeLock, 5);
    // A third finger on PAUSE while both thumbs are down pauses; RESUME
    // gives the truck back to the thumbs.
    await fingers.tap(THIRD, at.pause);
    await phone.frames(page, 2);
    assert.strictEqual((await phone.probe(page)).timeScale, 0, 'a third finger on PAUSE paused');
    await phone.waitFor('the wake lock to go with the pause', async () => !(await wakeLock()), 5);
    await resume(page, fingers);
    // Until the truck has gone a few lengths: far enough to show the turn,
    // short of the houses beside the road whatever the frame rate.
    const end = await phone.waitFor('the truck to drive off', async () => {
      const truck = await truckNow();
      return truck && gone(start, truck) > 12 ? truck : null;
    }, 60);
    await page.screenshot({ path: path.join(out, 'web-driving.png') });
    const rad = start.heading * Math.PI / 180;
    const forward = (end.x - start.x) * Math.sin(rad) + (end.z - start.z) * Math.cos(rad);
    const turned = headingChange(start.heading, end.heading);
    console.log(`browser: the truck went ${forward.toFixed(1)} m forward and turned ${turned.toFixed(1)} degrees`);
    assert.ok(forward > 2, 'the truck moved forward: ' + JSON.stringify({ start, end }));
    assert.ok(Math.abs(turned) > 3, 'the truck turned: ' + JSON.stringify({ start, end }));

    // The wheel's thumb lifts while GAS stays down: the wheel springs back
    // and the truck stops turning.
    await fingers.lift(WHEEL);
    await phone.frames(page, 20);
    const a = await truckNow();
    await phone.frames(page, 20);
    const b = await truckNow();
    await fingers.lift(GAS);
    const drift = headingChange(a.heading, b.heading);
    console.log(`browser: after the wheel's thumb lifted the truck went ${gone(a, b).toFixed(1)} m ` +
      `and turned ${drift.toFixed(1)} degrees in 20 frames`);
    assert.ok(gone(a, b) > 0.3, 'the truck still rolled, so that a turn would show');
    assert.ok(Math.abs(drift) < 1.5, 'the truck went on turning after the wheel was let go: ' + drift);

    // Progress written during play survives a reload.
    const saved = (await phone.probe(page)).store;
    await phone.waitFor('the save to reach the browser storage', () => page.evaluate(() =>
      Module.trundloStorage.synced > 0 && !Module.trundloStorage.busy), 10);
    await page.reload({ waitUntil: 'load' });
    await phone.waitFor('the game after the reload', async () => (await scene(page)) === 'Splash', 30);
    const restored = (await phone.probe(page)).store;
    assert.ok(!(await page.evaluate(() => FS.readdir('/save'))).includes('trundlo.log'), 'no log in the save folder');
    for (const key of ['Level']) {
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
    assert.ok(!('Level' in fresh), 'the damaged save was not read: ' + JSON.stringify(fresh));
    const aside = await page.evaluate(() => FS.readdir('/save').filter((n) => n.startsWith('save.json.damaged')));
    assert.strictEqual(aside.length, 1, 'the damaged save was kept aside: ' + aside);
    assert.deepStrictEqual(errors, [], 'no errors on the page');
  } catch (e) {
    failures.push(e);
    // What the screen showed when it failed.
    if (page) await page.screenshot({ path: path.join(out, 'web-failure.png') }).catch(() => {});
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
