// The browsers the page is tested in, Debian's own, never downloaded:
// Chromium through Playwright, Firefox ESR through WebDriver BiDi with
// Puppeteer (Playwright drives only its own patched Firefox). One small
// shape over both: what the tests need of a page.
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export const BROWSERS = {
  chromium: {executable: '/usr/bin/chromium', package: 'chromium'},
  firefox: {executable: '/usr/bin/firefox-esr', package: 'firefox-esr'},
};

const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Every failure the page reports: console errors, uncaught exceptions and
// responses of 400 or more (a missing icon among them).
function watchFaults(page, faults) {
  page.on('console', (m) => {
    if (m.type() === 'error') faults.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => faults.push(`uncaught: ${e.message ?? e}`));
  page.on('response', (r) => {
    if (r.status() >= 400) faults.push(`${r.status()} for ${r.url()}`);
  });
}

async function openChromium(viewport) {
  const {chromium} = await import('playwright-core');
  const profile = await mkdtemp(join(tmpdir(), 'giroscopio-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: BROWSERS.chromium.executable,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    page,
    addInitScript: (fn) => page.addInitScript(fn),
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    tap: (selector) => page.click(selector),
    resize: (width, height) => page.setViewportSize({width, height}),
    screenshot: (path) => page.screenshot({path}),
    close: async () => {
      await context.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

async function openFirefox(viewport) {
  const {default: puppeteer} = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: BROWSERS.firefox.executable,
    headless: true,
    defaultViewport: viewport,
  });
  const page = (await browser.pages())[0] ?? (await browser.newPage());
  return {
    page,
    addInitScript: (fn) => page.evaluateOnNewDocument(fn),
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // Puppeteer names the space bar by its character.
    press: (key) => page.keyboard.press(key === 'Space' ? ' ' : key),
    type: (text) => page.keyboard.type(text),
    tap: (selector) => page.click(selector),
    resize: (width, height) => page.setViewport({width, height}),
    screenshot: (path) => page.screenshot({path}),
    close: () => browser.close(),
  };
}

export async function openBrowser(name, {viewport = {width: 1280, height: 720}} = {}) {
  const open = {chromium: openChromium, firefox: openFirefox}[name];
  if (!open) throw new Error(`no such browser: ${name}`);
  const browser = await open(viewport);
  browser.name = name;
  browser.faults = [];
  browser.requests = [];
  watchFaults(browser.page, browser.faults);
  browser.page.on('request', (r) => browser.requests.push(r.url()));
  return browser;
}
