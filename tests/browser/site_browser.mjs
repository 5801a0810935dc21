// Chromium (through playwright-core) and firefox-esr (through its WebDriver BiDi protocol) behind
// one small interface, so that one walk through a site runs in both. Clicks are real mouse clicks
// at a place on the screen; the pages' own error handler is kept out of the way, so every uncaught
// script error of any frame is seen.
import { launchChromium } from './chromium.mjs';
import { launchFirefox } from './firefox.mjs';

const keepErrorsVisible = () =>
  Object.defineProperty(window, 'onerror', { configurable: true, get: () => null, set() {} });

async function chromiumSite(profileFolder, viewport) {
  const context = await launchChromium(profileFolder, viewport);
  await context.addInitScript(keepErrorsVisible);
  const page = context.pages()[0] ?? (await context.newPage());
  const scriptErrors = [];
  page.on('pageerror', (error) => scriptErrors.push(`${error.message}\n${error.stack ?? ''}`));
  const frame = (name) => (name ? page.frame({ name }) : page.mainFrame());
  return {
    scriptErrors,
    open: (url) => page.goto(url),
    evaluate: (name, expression) => frame(name).evaluate(expression),
    waitFor: (name, expression) => frame(name).waitForFunction(expression, null, { timeout: 10000 }),
    // The centre of the element, where a person aims; what lies on top there takes the click.
    async click(name, selector) {
      const box = await frame(name).locator(selector).first().boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    },
    chooseOption: (name, selector, value) => frame(name).selectOption(selector, value),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => context.close(),
  };
}

async function firefoxSite(profileFolder, viewport) {
  const firefox = await launchFirefox(process.env.QUILLON_FIREFOX, profileFolder, viewport);
  const context = async (name) => (name ? firefox.frame(name) : firefox.top);
  return {
    scriptErrors: firefox.scriptErrors,
    open: (url) => firefox.open(url),
    evaluate: async (name, expression) => firefox.evaluate(await context(name), expression),
    waitFor: async (name, expression) => firefox.waitFor(await context(name), expression),
    click: async (name, selector) => firefox.click(await context(name), selector),
    // With the keyboard, as the list would not open in a headless window.
    async chooseOption(name, selector, value) {
      const frame = await context(name);
      const steps = await firefox.evaluate(
        frame,
        `(() => { const list = document.querySelector(${JSON.stringify(selector)});
          return [...list.options].findIndex((o) => o.value === ${JSON.stringify(value)}) - list.selectedIndex; })()`,
      );
      await firefox.press(frame, selector, Array(Math.abs(steps)).fill(steps > 0 ? '\uE015' : '\uE013'));
    },
    screenshot: (file) => firefox.screenshot(file),
    close: () => firefox.close(),
  };
}

// Resolves to the interface for browser 'chromium' or 'firefox'. Frames are named by their frame
// name; no name means the top page. Expressions are script source run in that frame.
export function openSiteBrowser(browser, profileFolder, viewport) {
  return browser === 'firefox' ? firefoxSite(profileFolder, viewport) : chromiumSite(profileFolder, viewport);
}
