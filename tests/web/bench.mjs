// The page's figures, printed as a Markdown section: the site's size
// compressed, navigation to the title, and key to screen, in headless
// Chromium and Firefox over a local static server. A benchmark, not a test: it asserts
// nothing and prints what it measured against the goals.
//   node bench.mjs SITE_DIR [RUNS]
import {execFileSync} from 'node:child_process';
import {readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';

import {browserExecutable, openBrowser} from './lib/browsers.mjs';
import {serveSite} from './lib/server.mjs';
import {waitForScreen} from './lib/screen.mjs';

const [siteDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 21);
const TITLE_PROMPT = '  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(1)} ms`;

// Every file as gzip -9 leaves it.
function siteSizes() {
  return readdirSync(siteDir).sort().map((name) => {
    const path = join(siteDir, name);
    const gzipped = execFileSync('gzip', ['-9', '-n', '-c', path]).length;
    return {name, bytes: statSync(path).size, gzipped};
  });
}

// In the page from its first script: when each frame's drawing ended, when
// the title's prompt first showed, and when the latest key came.
function instrument() {
  const marks = (window.__marks = {title: null, keyLatencies: [], key: null});
  const original = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    original((t) => {
      callback(t);
      const now = performance.now();
      if (marks.key !== null) {
        marks.keyLatencies.push(now - marks.key);
        marks.key = null;
      }
      if (marks.title === null && document.getElementById('screen')?.textContent.includes('Premere ESC')) {
        marks.title = now;
      }
    });
  window.addEventListener('keydown', (e) => (marks.key = e.timeStamp), true);
}

async function measure(site, name) {
  const browser = await openBrowser(name);
  try {
    await browser.addInitScript(instrument);
    const navigations = [];
    for (let i = 0; i < runs; i++) {
      await browser.goto(site.url);
      await waitForScreen(browser, (rows) => rows[1] === TITLE_PROMPT, {what: 'the title'});
      let title = null;
      for (let tries = 0; title === null && tries < 100; tries++) {
        title = await browser.evaluate(() => window.__marks.title);
        if (title === null) await new Promise((resolve) => setTimeout(resolve, 10));
      }
      navigations.push(title);
    }

    // Keys typed into the name, one at a time, each after the last was shown.
    await browser.press('Space');
    await waitForScreen(browser, (rows) => rows[4] === '    NOME:', {what: 'the NOME prompt'});
    await browser.evaluate(() => (window.__marks.keyLatencies = []));
    const keys = 'abcdefghijklmnopqrstuvwxyzabcdefghij';
    for (let i = 0; i < keys.length; i++) {
      await browser.type(keys[i]);
      await waitForScreen(browser, (rows) => rows[4].length === 10 + i + 1, {what: `key ${i + 1}`});
    }
    const latencies = await browser.evaluate(() => window.__marks.keyLatencies);
    const version = execFileSync(browserExecutable(name), ['--version'], {stdio: ['ignore', 'pipe', 'ignore']})
                        .toString().trim();
    return {version, navigations, latencies};
  } finally {
    await browser.close();
  }
}

const site = await serveSite(siteDir);
try {
  const chromium = await measure(site, 'chromium');
  const firefox = await measure(site, 'firefox');
  const sizes = siteSizes();
  const total = sizes.reduce((sum, f) => sum + f.gzipped, 0);
  const timed = (m, xs) => `${ms(median(xs))} (slowest ${ms(max(xs))})`;
  const lines = [
    `Measured by \`tools/bench-web\` over a static server on 127.0.0.1, in headless ${chromium.version}`,
    `(the goals' browser) and, for comparison, headless ${firefox.version} driven through WebDriver BiDi.`,
    '',
    '| figure | goal | Chromium | Firefox |',
    '|---|---|---|---|',
    `| the whole site, gzip -9 of every file | under 150 KB | ${(total / 1000).toFixed(1)} KB (${total} bytes) | the same |`,
    `| navigation to the title on screen, median of ${runs} | under 200 ms | ${timed(chromium, chromium.navigations)} | ${timed(firefox, firefox.navigations)} |`,
    `| key to screen, median of ${chromium.latencies.length} keys | under 16 ms | ${timed(chromium, chromium.latencies)} | ${timed(firefox, firefox.latencies)} |`,
    '',
    '| file | bytes | gzip -9 |',
    '|---|---|---|',
    ...sizes.map((f) => `| ${f.name} | ${f.bytes} | ${f.gzipped} |`),
  ];
  console.log(lines.join('\n'));
} finally {
  await site.close();
}
