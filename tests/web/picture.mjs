// The README's picture of the page: headless Chromium, the card filled in
// for a patient and asking for the complaint.
//   node picture.mjs SITE_DIR PNG_PATH
import {openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {waitForScreen} from './lib/screen.mjs';

const [siteDir, pngPath] = process.argv.slice(2);
const site = await serveSite(siteDir);
const browser = await openBrowser('chromium', {viewport: {width: 960, height: 640}});
try {
  await browser.goto(site.url);
  const rowIs = (row, text) => (rows) => rows[row - 1] === text;
  await waitForScreen(browser, rowIs(2, '  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.'));
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'));
  for (const [text, row, next] of [['maria', 6, ' COGNOME:'], ['rossi', 7, "    ETA':"], ['42', 8, '   SESSO: M/F']]) {
    await browser.type(text);
    await browser.press('Enter');
    await waitForScreen(browser, rowIs(row, next));
  }
  await browser.type('f');
  await waitForScreen(browser, rowIs(11, ' In quale di queste categorie si riconosce?'));
  await browser.type('3');
  await waitForScreen(browser, rowIs(11, ' Di che genere di disturbi soffre?'));
  // The frame that shows it has been drawn.
  await browser.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await browser.screenshot(pngPath);
  console.log(`picture.mjs: ${pngPath}`);
} finally {
  await browser.close();
  await site.close();
}
