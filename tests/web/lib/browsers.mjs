// The browsers the page is tested in, Debian's own, never downloaded, both
// through Puppeteer: Chromium over the DevTools protocol, Firefox ESR over
// WebDriver BiDi. One small shape over both: what the tests need of a page.
import {accessSync, constants, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';

// The browser's command as found on PATH now, so that a browser installed
// or moved since the build is the one taken. GIROSCOPIO_CHROMIUM and
// GIROSCOPIO_FIREFOX name another.
function onPath(command) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    if (!dir) continue;
    const path = join(dir, command);
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not in this folder
    }
  }
  return null;
}

export const BROWSERS = {
  chromium: {command: 'chromium', variable: 'GIROSCOPIO_CHROMIUM', protocol: 'cdp', product: 'chrome'},
  firefox: {command: 'firefox-esr', variable: 'GIROSCOPIO_FIREFOX', protocol: 'webDriverBiDi', product: 'firefox'},
};

export function browserExecutable(name) {
  const browser = BROWSERS[name];
  const path = process.env[browser.variable] || onPath(browser.command);
  if (!path) throw new Error(`${browser.command} is not on PATH (apt-get install ${browser.command})`);
  return path;
}

const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Chromium's sandbox cannot start as root; an ordinary user keeps it.
const chromiumFlags = () =>
    process.getuid && process.getuid() === 0 ? [...CHROMIUM_FLAGS, '--no-sandbox'] : CHROMIUM_FLAGS;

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

// Each browser has a folder of its own in the temporary folder, removed
// when it closes (or when the test ends without closing it): its profile,
// and the runtime folder where its sound and other services keep their
// sockets. Without XDG_RUNTIME_DIR (a chroot, a session without logind)
// those would make folders of their own in the temporary folder, and the
// profile puppeteer makes would stay there whenever a test stops early.
function browserFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'giroscopio-browser-'));
  const remove = () => rmSync(folder, {recursive: true, force: true, maxRetries: 5});
  process.on('exit', remove);
  const profile = join(folder, 'profile');
  const runtime = join(folder, 'runtime');
  mkdirSync(profile);
  mkdirSync(runtime, {mode: 0o700});
  return {
    profile,
    runtime,
    remove: () => {
      remove();
      process.off('exit', remove);
    },
  };
}

// viewport: {width, height, isMobile, hasTouch, deviceScaleFactor}; touch
// and a phone's viewport only in Chromium, which emulates them.
export async function openBrowser(name, {viewport = {width: 1280, height: 720}} = {}) {
  const kind = BROWSERS[name];
  if (!kind) throw new Error(`no such browser: ${name}`);
  const {default: puppeteer} = await import('puppeteer-core');
  const folder = browserFolder();
  let launched;
  try {
    launched = await puppeteer.launch({
      browser: kind.product,
      protocol: kind.protocol,
      executablePath: browserExecutable(name),
      headless: true,
      args: name === 'chromium' ? chromiumFlags() : [],
      defaultViewport: viewport,
      userDataDir: folder.profile,
      env: {...process.env, XDG_RUNTIME_DIR: folder.runtime},
    });
  } catch (e) {
    folder.remove();
    throw e;
  }
  const page = (await launched.pages())[0] ?? (await launched.newPage());
  const browser = {
    name,
    page,
    faults: [],
    requests: [],
    addInitScript: (fn) => page.evaluateOnNewDocument(fn),
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // The space bar by its character, as both protocols take it.
    press: (key) => page.keyboard.press(key === 'Space' ? ' ' : key),
    down: (key) => page.keyboard.down(key),
    up: (key) => page.keyboard.up(key),
    // A key pressed with a modifier held: chord('Control', 'v').
    chord: async (modifier, key) => {
      await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      await page.keyboard.up(modifier);
    },
    type: (text) => page.keyboard.type(text),
    tap: (selector) => page.click(selector),
    // A finger's tap where the selector's element lies, once scrolled into
    // sight (Chromium's touch).
    touch: async (selector) => {
      // What was typed is drawn first, and the page scrolled to it.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const element = await page.$(selector);
      await element.scrollIntoView();
      const box = await element.boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    },
    resize: (width, height, more = {}) => page.setViewport({width, height, ...more}),
    screenshot: (path) => page.screenshot({path}),
    close: async () => {
      try {
        await launched.close();
      } finally {
        folder.remove();
      }
    },
  };
  watchFaults(page, browser.faults);
  page.on('request', (r) => browser.requests.push(r.url()));
  return browser;
}
