// The page laid out in windows from a small phone's to a desktop's: the
// grid whole and within the window, the buttons in the rows the layout
// gives them (one where the window is wide, two narrower, a keypad of four
// and the page's own row on a phone upright), never beyond the window, and
// upright no empty band taller than a row of buttons.
//   node layout.mjs BROWSER SITE_DIR DATA_DIR
import assert from 'node:assert/strict';

import {drawn, eventually, rowIs, runBrowserTest, TITLE_PROMPT} from './lib/run.mjs';
import {waitForScreen} from './lib/screen.mjs';

// [width, height, rows of buttons, upright]
const WINDOWS = [
  [1280, 720, 1, false], [1024, 768, 1, false], [844, 390, 1, false], [820, 600, 1, false],
  [819, 600, 2, false], [640, 360, 2, false], [568, 320, 2, false],
  [390, 844, 5, true], [360, 640, 5, true], [320, 568, 5, true], [600, 800, 5, true], [768, 1024, 5, true],
];

function measure() {
  const box = (e) => e.getBoundingClientRect();
  const screen = box(document.getElementById('screen'));
  const rows = [...document.querySelectorAll('#screen > div')];
  const buttons = [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0).map(box);
  const turn = document.getElementById('turn');
  const shown = [screen, ...buttons];
  if (getComputedStyle(turn).display !== 'none') shown.push(box(turn));
  // The widest stretch of the window's height that nothing shown covers.
  const spans = shown.map((b) => [b.top, b.bottom]).sort((a, b) => a[0] - b[0]);
  let reached = 0;
  let band = 0;
  for (const [top, bottom] of spans) {
    band = Math.max(band, top - reached);
    reached = Math.max(reached, bottom);
  }
  band = Math.max(band, innerHeight - reached);
  return {
    width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
    screen: {left: screen.left, right: screen.right, top: screen.top, bottom: screen.bottom, width: screen.width},
    rowsOnOneLine: rows.every((r) => r.scrollWidth <= r.clientWidth + 1),
    rowHeights: Math.max(...rows.map((r) => box(r).height)) - Math.min(...rows.map((r) => box(r).height)),
    buttonRows: new Set(buttons.map((b) => Math.round(b.top))).size,
    buttonsInside: buttons.every((b) => b.left >= 0 && b.right <= innerWidth + 0.5 && b.bottom <= innerHeight + 0.5),
    lowestButton: Math.min(...buttons.map((b) => b.height)),
    turnShown: getComputedStyle(turn).display !== 'none',
    band,
  };
}

await runBrowserTest('layout', async ({browser, site, step}) => {
  await browser.goto(site.url);
  await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title'});
  for (const state of ['the title', 'the end, with "Gioca ancora"']) {
    if (state !== 'the title') {
      await browser.resize(1280, 720);
      await browser.evaluate(() => document.getElementById('keys').focus());
      await browser.press('Escape');
      await eventually(() => browser.evaluate(() => !document.getElementById('again').hidden));
    }
    for (const [width, height, buttonRows, upright] of WINDOWS) {
      step(`${state} in ${width}x${height}`);
      await browser.resize(width, height);
      await drawn(browser);
      const m = await browser.evaluate(measure);
      const what = `${state} in ${width}x${height}: ${JSON.stringify(m)}`;
      assert.equal(m.width, width, what);
      assert.ok(m.scrollWidth <= width, `nothing wider than the window: ${what}`);
      assert.ok(m.screen.left >= 0 && m.screen.right <= width + 0.5 && m.screen.bottom <= height, `the grid within: ${what}`);
      assert.ok(m.rowsOnOneLine && m.rowHeights < 0.5, `every row on one line, all as high: ${what}`);
      assert.ok(m.buttonsInside, `every button within the window: ${what}`);
      assert.equal(m.buttonRows, buttonRows, `the rows of buttons: ${what}`);
      assert.equal(m.turnShown, upright, `the hint to turn the phone: ${what}`);
      if (upright) {
        assert.ok(m.screen.width >= width - 12, `the grid fills the width: ${what}`);
        assert.ok(m.band <= m.lowestButton, `no empty band taller than a button: ${what}`);
      }
    }
  }
});
