// What the browser test files share: converting a PDF with the real program, and the browser of
// one test file.
import { after, before } from 'node:test';
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { launchChromium } from './chromium.mjs';
import { serveFolder } from './serve.mjs';

// Converts pdfPath into the site named by htmPath (its pages go to the folder of that name) with
// the profile in configFolder, so the user's settings do not change what is written, and the
// default code page unless extraEnv names one; options are more command-line options.
export async function convertPdf(pdfPath, htmPath, configFolder, extraEnv = {}, options = []) {
  const env = { ...process.env, XDG_CONFIG_HOME: configFolder };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'QUILLON_CODEPAGE']) delete env[name];
  await promisify(execFile)(
    path.join(process.env.QUILLON_PROGRAM_DIR, 'quillon'),
    ['-q', '-m', '-r', ...options, '-i', pdfPath, '-o', htmPath],
    { env: { ...env, ...extraEnv } },
  );
}

// A work folder of the test file's own, a static server for the site folder in it and Chromium
// with one page, ready before the file's tests and gone after them. Uncaught script errors of the
// page and its frames are collected in scriptErrors.
// prepare(workFolder) writes what is to be served before the server starts; served names the
// served folder inside the work folder. With consoleErrors, errors the pages write to the console
// count as script errors too.
export function browserSession({ prefix, viewport, prepare, served = '', consoleErrors = false }) {
  const session = {
    scriptErrors: [],
    frame: (name) => session.page.frame({ name }),
    // Opens the frameset of the site in folder (below the served folder, ending in '/').
    async openSite(folder = '') {
      await session.page.goto(session.server.url + folder + 'index.htm');
      for (const name of ['ltop', 'lbottom', 'contents']) await session.frame(name).waitForLoadState('load');
      // The navigation bar wires itself up when its page has been read.
      await session.frame('ltop').waitForFunction(() => document.readyState === 'complete');
    },
  };
  before(async () => {
    session.workFolder = await mkdtemp(path.join(os.tmpdir(), prefix));
    await prepare?.(session.workFolder);
    session.server = await serveFolder(path.join(session.workFolder, served));
    session.browser = await launchChromium(path.join(session.workFolder, 'profile'), viewport);
    session.page = session.browser.pages()[0] ?? (await session.browser.newPage());
    session.page.on('pageerror', (error) => session.scriptErrors.push(error.message));
    session.page.on('console', (message) => {
      // A site has no icon of its own; the browser's request for one is not the pages' fault.
      if (consoleErrors && message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) {
        session.scriptErrors.push(`${message.location().url}: ${message.text()}`);
      }
    });
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
    if (session.workFolder) await rm(session.workFolder, { recursive: true, force: true });
  });
  return session;
}
