// Drives Debian's firefox-esr, headless, through its WebDriver BiDi remote protocol: opening a
// site, finding its frames by name, running script in a frame, real pointer clicks and key
// presses, screenshots and the script errors of every frame. Needs Node's WebSocket client
// (node --experimental-websocket on Node 20).
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';

// What the page's own error handler would hide is to be seen: assignments to window.onerror are
// dropped in every frame.
const keepErrorsVisible = `() => Object.defineProperty(window, 'onerror', {
  configurable: true, get() { return null; }, set() {} })`;

const value = (remote) => {
  switch (remote?.type) {
    case 'string':
    case 'number':
    case 'boolean':
      return remote.value;
    case 'null':
    case 'undefined':
      return null;
    default:
      return remote;
  }
};

export async function launchFirefox(executable, profileFolder, viewport) {
  const child = spawn(
    executable,
    ['--headless', '--no-remote', '--profile', profileFolder, '--remote-debugging-port=0'],
    { stdio: ['ignore', 'ignore', 'pipe'] },
  );
  const address = await new Promise((resolve, reject) => {
    let log = '';
    const timer = setTimeout(() => reject(new Error(`Firefox did not open its remote port:\n${log}`)), 60000);
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(log);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`Firefox ended with ${code}:\n${log}`)));
  });
  const socket = new WebSocket(address + '/session');
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('no connection to Firefox'));
  });

  let nextId = 1;
  const waiting = new Map();
  const scriptErrors = [];
  socket.onmessage = ({ data }) => {
    const message = JSON.parse(data);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.type === 'error') reject(new Error(`${message.error}: ${message.message}`));
      else resolve(message.result);
    } else if (message.method === 'log.entryAdded' && message.params.type === 'javascript') {
      scriptErrors.push(`${message.params.source?.context ?? ''} ${message.params.text}`);
    }
  };
  const send = (method, params = {}) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve, reject });
      socket.send(JSON.stringify({ id, method, params }));
    });

  await send('session.new', { capabilities: {} });
  await send('session.subscribe', { events: ['log.entryAdded'] });
  await send('script.addPreloadScript', { functionDeclaration: keepErrorsVisible });
  const { contexts } = await send('browsingContext.getTree', {});
  const top = contexts[0].context;
  await send('browsingContext.setViewport', { context: top, viewport });

  const evaluate = async (context, expression) => {
    const result = await send('script.evaluate', {
      expression,
      target: { context },
      awaitPromise: true,
      resultOwnership: 'none',
    });
    if (result.type === 'exception') throw new Error(result.exceptionDetails.text);
    return value(result.result);
  };
  const element = async (context, selector) => {
    const result = await send('script.evaluate', {
      expression: `document.querySelector(${JSON.stringify(selector)})`,
      target: { context },
      awaitPromise: false,
    });
    if (result.result?.type !== 'node') throw new Error(`no ${selector} in the frame`);
    return { sharedId: result.result.sharedId };
  };
  const pointerAt = (context, origin, x = 0, y = 0) =>
    send('input.performActions', {
      context,
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          actions: [
            { type: 'pointerMove', x, y, origin },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });

  return {
    scriptErrors,
    top,
    async open(url) {
      await send('browsingContext.navigate', { context: top, url, wait: 'complete' });
    },
    // The context of the frame named name, below the top of the page.
    async frame(name) {
      const tree = await send('browsingContext.getTree', { root: top });
      for (const child of tree.contexts[0].children ?? []) {
        if ((await evaluate(child.context, 'window.name')) === name) return child.context;
      }
      throw new Error(`no frame ${name}`);
    },
    evaluate,
    // Resolves once expression is true in context; rejects after timeout milliseconds.
    async waitFor(context, expression, timeout = 10000) {
      const end = Date.now() + timeout;
      for (;;) {
        if (await evaluate(context, `!!(${expression})`).catch(() => false)) return;
        if (Date.now() > end) throw new Error(`waited in vain for ${expression}`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
    // A click with the mouse on the centre of the element, or x, y pixels from it.
    async click(context, selector, x = 0, y = 0) {
      await pointerAt(context, { type: 'element', element: await element(context, selector) }, x, y);
    },
    async press(context, selector, keys) {
      await evaluate(context, `document.querySelector(${JSON.stringify(selector)}).focus()`);
      const actions = keys.flatMap((key) => [
        { type: 'keyDown', value: key },
        { type: 'keyUp', value: key },
      ]);
      await send('input.performActions', { context, actions: [{ type: 'key', id: 'keyboard', actions }] });
    },
    async screenshot(file) {
      const { data } = await send('browsingContext.captureScreenshot', { context: top });
      await writeFile(file, Buffer.from(data, 'base64'));
    },
    async close() {
      await send('browser.close').catch(() => {});
      socket.close();
      if (child.exitCode === null) await new Promise((resolve) => child.on('exit', resolve));
    },
  };
}
