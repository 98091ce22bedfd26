// Debian's WebKitGTK for the page tests: its MiniBrowser driven by WebKitWebDriver over classic
// WebDriver (plain HTTP), behind the part of puppeteer's Browser and Page that the tests use, so
// that the same tests run in it. It needs an X server and a D-Bus session (tools/web-test.sh
// starts both).
//
// Classic WebDriver has no scripts that run before a page's own, so the site the tests serve to
// WebKit loads two files of its own first (watchSite): one records what the content security
// policy refused, the other is rewritten before each navigation with the page's init scripts.
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
// The narrowest window MiniBrowser takes, in CSS pixels.
export const NARROWEST = 447;

const COMMAND_TIMEOUT_MS = 60000;
const RECORDER = "webdriver-watch.js";
const INIT = "webdriver-init.js";
const VIOLATIONS = "webdriver-violations";

// A copy of the site whose index page loads the recorder and the init file before anything
// else; removed when the process ends.
export function watchSite(site, prefix) {
  const copy = mkdtempSync(path.join(tmpdir(), "mirnavo-webkit-site-"));
  process.once("exit", () => rmSync(copy, { recursive: true, force: true }));
  cpSync(site, copy, { recursive: true });
  const index = path.join(copy, "index.html");
  const html = readFileSync(index, "utf8");
  const at = html.indexOf("<script");
  writeFileSync(index, `${html.slice(0, at)}<script src="${RECORDER}"></script><script src="${INIT}"></script>\n${html.slice(at)}`);
  // Kept in the tab's session storage, which outlives the page: a reload or a navigation
  // within the site loses nothing before the tests read it.
  writeFileSync(
    path.join(copy, RECORDER),
    `document.addEventListener("securitypolicyviolation", (event) => {
  const seen = JSON.parse(sessionStorage.getItem(${JSON.stringify(VIOLATIONS)}) ?? "[]");
  seen.push(\`${prefix} \${event.effectiveDirective} \${event.blockedURI} at \${event.sourceFile}:\${event.lineNumber}\`);
  sessionStorage.setItem(${JSON.stringify(VIOLATIONS)}, JSON.stringify(seen));
});\n`,
  );
  writeFileSync(path.join(copy, INIT), "");
  return copy;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.once("error", reject);
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// WebDriver's key codes for the keys the tests press by name.
const KEYS = {
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  Escape: "\uE00C",
  Backspace: "\uE003",
  ArrowLeft: "\uE012",
  ArrowRight: "\uE014",
};
const keyCode = (key) => KEYS[key] ?? (key.length === 1 ? key : null);

// Runs `fn` (a function, or its source) in the page with JSON arguments and gives back what its
// promise settles to, as JSON.
function callScript(fn, args) {
  return `const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (${fn})(...arguments[0])).then(
  (value) => done({ value: value === undefined ? null : value }),
  (error) => done({ error: String(error?.stack ?? error) }));`;
}

class Keyboard {
  constructor(page) {
    this.page = page;
  }

  async #keys(actions) {
    await this.page.use();
    await this.page.browser.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  async type(text) {
    await this.#keys([...text].flatMap((value) => [{ type: "keyDown", value }, { type: "keyUp", value }]));
  }

  async press(key) {
    const value = keyCode(key);
    await this.#keys([{ type: "keyDown", value }, { type: "keyUp", value }]);
  }

  async down(key) {
    await this.#keys([{ type: "keyDown", value: keyCode(key) }]);
  }

  async up(key) {
    await this.#keys([{ type: "keyUp", value: keyCode(key) }]);
  }
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.inits = [];
    this.keyboard = new Keyboard(this);
  }

  use() {
    return this.browser.use(this.handle);
  }

  async evaluateOnNewDocument(fn, ...args) {
    this.inits.push(`(${fn})(...${JSON.stringify(args)});`);
  }

  // The page's init scripts go into the file that its next document loads first; afterwards the
  // file is empty again, for pages without any.
  async #navigate(method, body) {
    await this.collectViolations();
    this.browser.writeInit(this.inits.join("\n"));
    try {
      await this.use();
      await this.browser.command("POST", method, body);
    } finally {
      this.browser.writeInit("");
    }
  }

  goto(url) {
    return this.#navigate("/url", { url });
  }

  reload() {
    return this.#navigate("/refresh", {});
  }

  async url() {
    await this.use();
    return this.browser.command("GET", "/url");
  }

  async title() {
    await this.use();
    return this.browser.command("GET", "/title");
  }

  // WebDriver's own Back, which returns once the page is shown again: a script's history.back()
  // leaves the next command racing the page's return from the back-forward cache, and WebKit's
  // driver can then wait on that command for ever.
  async goBack() {
    await this.use();
    await this.browser.command("POST", "/back", {});
  }

  // A string without arguments is a script, run as it is; a function, or a function's source
  // with arguments, is called with them.
  async evaluate(fn, ...args) {
    await this.use();
    if (typeof fn === "string" && args.length === 0) return this.browser.command("POST", "/execute/sync", { script: fn, args: [] });
    const result = await this.browser.command("POST", "/execute/async", { script: callScript(fn, args), args: [args] });
    if ("error" in result) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  // Polls until `fn` gives something true; a timeout is an error, as in puppeteer.
  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return true;
      if (Date.now() > deadline) throw new Error(`waiting failed: ${timeout} ms exceeded for ${fn}`);
      await sleep(50);
    }
  }

  async waitForSelector(selector, options) {
    await this.waitForFunction((s) => document.querySelector(s) !== null, options, selector);
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(
      `async (selector, args) => {
        const element = document.querySelector(selector);
        if (element === null) throw new Error("no element " + selector);
        return (${fn})(element, ...args);
      }`,
      selector,
      args,
    );
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate(`async (selector, args) => (${fn})([...document.querySelectorAll(selector)], ...args)`, selector, args);
  }

  async click(selector) {
    await this.use();
    const element = await this.browser.command("POST", "/element", { using: "css selector", value: selector });
    await this.browser.command("POST", `/element/${Object.values(element)[0]}/click`, {});
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  // The window's size set so that the view inside it is as asked: the browser's own bar and
  // frame come on top. No narrower than NARROWEST, which MiniBrowser does not go below. The
  // window takes its new size a moment after the call returns.
  async setViewport({ width, height }) {
    await this.use();
    const wanted = [Math.max(width, NARROWEST), height];
    const view = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    let outer = [width, height];
    let seen;
    for (let attempt = 0; attempt < 4; attempt++) {
      await this.browser.command("POST", "/window/rect", { width: outer[0], height: outer[1] });
      const deadline = Date.now() + 2000;
      let last = null;
      // Settled: the same size read twice in a row.
      for (seen = await view(); Date.now() < deadline; seen = await view()) {
        if (seen[0] === wanted[0] && seen[1] === wanted[1]) return;
        if (last !== null && seen[0] === last[0] && seen[1] === last[1]) break;
        last = seen;
        await sleep(50);
      }
      outer = [outer[0] + width - seen[0], outer[1] + height - seen[1]];
    }
    throw new Error(`WebKit's view is ${seen[0]}×${seen[1]}, not ${wanted[0]}×${wanted[1]}`);
  }

  async screenshot({ path: file }) {
    await this.use();
    writeFileSync(file, Buffer.from(await this.browser.command("GET", "/screenshot"), "base64"));
  }

  // What the content security policy refused in this tab since the last look, to the browser's
  // list (support.mjs reads it).
  async collectViolations() {
    await this.use();
    const seen = await this.evaluate(
      (key) => {
        try {
          const found = JSON.parse(sessionStorage.getItem(key) ?? "[]");
          sessionStorage.removeItem(key);
          return found;
        } catch {
          // A page of no origin (about:blank) has no storage: nothing was recorded there.
          return [];
        }
      },
      VIOLATIONS,
    );
    for (const line of seen) this.browser.onViolation(line);
  }

  async close() {
    await this.collectViolations();
    await this.browser.command("DELETE", "/window");
    this.browser.current = null;
    await this.browser.use(this.browser.home);
  }
}

class Browser {
  constructor(driver, base, sessionId, initFile, onViolation) {
    this.driver = driver;
    this.base = base;
    this.sessionId = sessionId;
    this.initFile = initFile;
    this.onViolation = onViolation;
    this.current = null;
    this.home = null;
    this.initWrites = 0;
  }

  // Bounded: a driver stuck on a command otherwise holds the run until fetch gives up, after
  // five minutes.
  async command(method, route, body) {
    const response = await fetch(`${this.base}/session/${this.sessionId}${route}`, {
      signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebKitWebDriver ${method} ${route}: ${value.error}: ${value.message}`);
    return value;
  }

  async use(handle) {
    if (this.current === handle) return;
    await this.command("POST", "/window", { handle });
    this.current = handle;
  }

  // Dated a second later on each write: the server answers a request for a file that it dates
  // no later than the browser's copy with "not modified", and a rewrite may come within the
  // same second.
  writeInit(text) {
    writeFileSync(this.initFile, text);
    const when = new Date(Date.now() + 1000 * ++this.initWrites);
    utimesSync(this.initFile, when, when);
  }

  // A window of its own; the session's first window stays open and unused, so that closing a
  // page never ends the session.
  async newPage() {
    const { handle } = await this.command("POST", "/window/new", { type: "window" });
    const page = new Page(this, handle);
    await page.setViewport({ width: 800, height: 600 });
    return page;
  }

  async close() {
    await this.command("DELETE", "").catch(() => {});
    this.driver.kill("SIGTERM");
  }
}

// MiniBrowser under WebKitWebDriver, with the locale `locale` (LANG, where the browser takes its
// language from) and the dark theme if asked. `site` is the folder that watchSite made.
export async function launchWebKit({ locale, dark = false, site, onViolation }) {
  if (!process.env.DISPLAY) throw new Error("WebKit needs an X server: run the tests under xvfb-run");
  const port = await freePort();
  const env = { ...process.env, LANG: locale };
  delete env.LANGUAGE;
  delete env.LC_ALL;
  delete env.LC_MESSAGES;
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"], env });
  const base = `http://127.0.0.1:${port}`;
  const args = ["--automation", ...(dark ? ["--dark-mode"] : [])];
  const capabilities = { alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args } } };
  const deadline = Date.now() + 15000;
  for (;;) {
    try {
      const response = await fetch(`${base}/session`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ capabilities }),
      });
      const { value } = await response.json();
      if (!response.ok) throw new Error(`WebKitWebDriver: ${value.error}: ${value.message}`);
      const browser = new Browser(driver, base, value.sessionId, path.join(site, INIT), onViolation);
      browser.home = browser.current = await browser.command("GET", "/window");
      return browser;
    } catch (error) {
      // Refused until the driver listens.
      if (error.cause?.code !== "ECONNREFUSED" || Date.now() > deadline) {
        driver.kill("SIGTERM");
        throw error;
      }
      await sleep(100);
    }
  }
}
