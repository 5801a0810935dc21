// Starts the Debian Chromium through playwright-core, headless and silent on the network, with a
// profile folder of the test's own.
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.join(process.env.QUILLON_NODE_MODULES, '/'));
const { chromium } = require('playwright-core');

export function launchChromium(profileFolder, viewport) {
  return chromium.launchPersistentContext(profileFolder, {
    executablePath: process.env.QUILLON_CHROMIUM,
    headless: true,
    viewport,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}
