// The bell neither flashes nor blasts: a refused key held down flashes
// the screen three times a second at most, not at all where less motion is
// asked for, and a long paste with the sound on plays one tone at a time.
//   node bell.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {cursorStates, drawn, eventually, rowIs, runBrowserTest, sleep, TITLE_PROMPT} from './lib/run.mjs';
import {waitForScreen} from './lib/screen.mjs';

// Counts the screen's animations by name, and keeps each tone's span on
// its context's clock and its level.
function instrument() {
  window.__animations = {};
  document.addEventListener('animationstart', (e) => {
    window.__animations[e.animationName] = (window.__animations[e.animationName] ?? 0) + 1;
  }, true);
  window.__tones = [];
  const start = OscillatorNode.prototype.start;
  const stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (when) {
    this.__tone = {start: when ?? this.context.currentTime, stop: Infinity};
    window.__tones.push(this.__tone);
    return start.call(this, when);
  };
  OscillatorNode.prototype.stop = function (when) {
    if (this.__tone) this.__tone.stop = when ?? this.context.currentTime;
    return stop.call(this, when);
  };
  window.__gains = [];
  const createGain = AudioContext.prototype.createGain;
  AudioContext.prototype.createGain = function () {
    const gain = createGain.call(this);
    window.__gains.push(gain);
    return gain;
  };
}

const animations = (browser) => browser.evaluate(() => ({...window.__animations}));
const resetAnimations = (browser) => browser.evaluate(() => (window.__animations = {}));

// ArrowUp held for about three seconds, repeating 24 times a second.
async function holdArrowUp(browser) {
  const started = Date.now();
  for (let i = 0; i < 72; i++) {
    await browser.down('ArrowUp');
    await sleep(Math.max(0, started + (i + 1) * 42 - Date.now()));
  }
  await browser.up('ArrowUp');
  return (Date.now() - started) / 1000;
}

await runBrowserTest('bell', async ({browser, site, step}) => {
  await browser.addInitScript(instrument);
  await browser.goto(site.url);
  await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title'});

  step('the sound off: a held refused key flashes three times a second at most');
  await browser.tap('#sound');
  assert.equal(await browser.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed')), 'false');
  await browser.evaluate(() => document.getElementById('keys').focus());
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the NOME prompt'});
  await sleep(400);
  await resetAnimations(browser);
  const seconds = await holdArrowUp(browser);
  await drawn(browser);
  const flashes = (await animations(browser)).flash ?? 0;
  assert.ok(flashes >= 2, `the refused key did flash: ${flashes}`);
  assert.ok(flashes <= Math.ceil(seconds * 3), `${flashes} flashes in ${seconds.toFixed(2)} s`);
  assert.equal((await waitForScreen(browser, rowIs(5, '    NOME:')))[4], '    NOME:', 'nothing typed');

  // Puppeteer emulates the media feature in Chromium only.
  if (browser.name === 'chromium') {
    step('less motion asked for: the bell marks the frame, never turns the screen over');
    await browser.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    await sleep(400);
    await resetAnimations(browser);
    await browser.press('ArrowUp');
    assert.deepEqual(await eventually(() => animations(browser), (a) => Object.keys(a).length > 0), {'bell-mark': 1});
    assert.equal(await browser.evaluate(() => getComputedStyle(document.getElementById('screen')).filter), 'none');
    assert.deepEqual(await cursorStates(browser), ['on'], 'the cursor does not blink');
    await browser.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'no-preference'}]);
  }

  step('the sound on: a paste of 348 letters, 93 refused, plays one moderate tone at a time');
  await browser.tap('#sound');
  await browser.evaluate(() => document.getElementById('keys').focus());
  await browser.press('Home');  // wakes the sound, and is harmless at line entry
  const text = 'abcdefghijkl'.repeat(29);
  assert.equal(await browser.evaluate((t) => navigator.clipboard.writeText(t).then(() => 'copied'), text), 'copied');
  await browser.evaluate(() => (window.__tones = []));
  await browser.chord('Control', 'v');
  const rows = await waitForScreen(browser, (r) => r[7] !== '', {what: 'the pasted line'});
  // 255 letters from column 11: 70 on the prompt's row, 80 and 80, then 25.
  assert.deepEqual(rows.slice(4, 9), ['    NOME: ' + text.slice(0, 70), text.slice(70, 150), text.slice(150, 230),
                                      text.slice(230, 255), '']);
  await sleep(500);
  const tones = await browser.evaluate(() => window.__tones);
  assert.ok(tones.length >= 1, 'the refusals rang');
  for (let i = 1; i < tones.length; i++) {
    assert.ok(tones[i].start >= tones[i - 1].stop,
              `tone ${i + 1} of ${tones.length} starts after tone ${i} ends: ${JSON.stringify(tones.slice(i - 1, i + 1))}`);
  }
  const levels = await browser.evaluate(() => window.__gains.map((g) => g.gain.value));
  assert.ok(levels.length >= 1 && levels.every((level) => level > 0 && level <= 0.05), `levels: ${levels}`);
});
