// The page draws what the program wrote as soon as the program waits, not at
// a later animation frame: here no animation frame ever comes, and the
// title, the card and the letters typed are on the screen all the same.
//   node draw.mjs BROWSER SITE_DIR DATA_DIR
import {rowIs, runBrowserTest, TITLE_PROMPT} from './lib/run.mjs';
import {waitForScreen} from './lib/screen.mjs';

await runBrowserTest('draw', async ({browser, site, step}) => {
  await browser.addInitScript(() => {
    window.requestAnimationFrame = () => 1;
    window.cancelAnimationFrame = () => {};
  });
  step('the title, without an animation frame');
  await browser.goto(site.url);
  await waitForScreen(browser, rowIs(2, TITLE_PROMPT), {what: 'the title'});
  step('a key: the card');
  await browser.press('Space');
  await waitForScreen(browser, rowIs(5, '    NOME:'), {what: 'the NOME prompt'});
  step('letters typed into the name');
  await browser.type('ciao');
  await waitForScreen(browser, rowIs(5, '    NOME: ciao'), {what: 'the name typed'});
});
