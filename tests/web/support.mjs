// What the browser tests share: the page's server, the two browsers, and reading the form.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { createInterface } from "node:readline";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SITE = process.env.MIRNAVO_SITE ?? path.join(ROOT, "build-web/site");
export const BROWSERS = (process.env.MIRNAVO_BROWSERS ?? "chromium,firefox").split(",");
export const WAIT = { timeout: 15000 };

// tools/serve-web.sh on a free port; stop() ends it, which is the network going away.
export async function serve(site = SITE) {
  const child = spawn("bash", [path.join(ROOT, "tools/serve-web.sh"), "0", site], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`serve-web.sh ended with ${code}`)));
  });
  return {
    url,
    async stop() {
      child.kill("SIGTERM");
      await exited;
    },
  };
}

// Debian's browsers, headless, with nothing of the machine's own profile. Chromium's flags keep
// it from reaching out to the network, which is closed here. "chromium-headless-shell" is
// Chromium's own headless shell (Debian's package of that name), which runs no hidden browser
// window beside the page; tools/web-measure.sh times the page in both. `dark` starts Firefox with
// a dark theme, which it can only take from its settings (Chromium's pages take it from
// emulateColours).
export async function launch(name, { language = "en-US", dark = false } = {}) {
  if (name === "chromium" || name === "chromium-headless-shell") {
    const args = [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      `--lang=${language}`,
      `--accept-lang=${language}`,
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const shell = name === "chromium-headless-shell";
    return puppeteer.launch({
      browser: "chrome",
      executablePath: shell
        ? "/usr/bin/chromium-headless-shell"
        : (process.env.MIRNAVO_CHROMIUM ?? "/usr/bin/chromium"),
      headless: shell ? "shell" : true,
      args,
      env: { ...process.env, LANGUAGE: language.replace("-", "_") },
    });
  }
  if (name === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.MIRNAVO_FIREFOX ?? "/usr/bin/firefox-esr",
      headless: true,
      extraPrefsFirefox: {
        "intl.accept_languages": language,
        // 0 dark, 1 light: what the pages see as prefers-color-scheme.
        "layout.css.prefers-color-scheme.content-override": dark ? 0 : 1,
      },
    });
  }
  throw new Error(`unknown browser ${name}`);
}

// A fresh page at the address, once the form has become live.
export async function open(browser, url, { width = 800, height = 600, deviceScaleFactor = 1, isMobile = false, hasTouch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, isMobile, hasTouch });
  await page.goto(url);
  await ready(page);
  return page;
}

// A phone held upright, as Chromium emulates it: a screen 360 CSS pixels wide, three device
// pixels to one, touch. Firefox takes the size and the ratio (and touch where its driver can).
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The user's colours for a page of Chromium: "light", "dark", or "forced" (Windows' high-contrast
// themes, the system's colours in force), through the DevTools protocol.
export async function emulateColours(page, colours) {
  const session = await page.createCDPSession();
  const features =
    colours === "forced"
      ? [{ name: "forced-colors", value: "active" }, { name: "prefers-color-scheme", value: "light" }]
      : [{ name: "forced-colors", value: "none" }, { name: "prefers-color-scheme", value: colours }];
  await session.send("Emulation.setEmulatedMedia", { features });
}

export async function ready(page) {
  await page.waitForSelector("#Form1[data-ready]", WAIT);
}

export const FIELDS = Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`);

export function texts(page) {
  return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELDS);
}

// Waits until every field reads as expected, then returns the texts (or the last ones read,
// for the failure's message).
export async function waitForTexts(page, expected) {
  try {
    await page.waitForFunction(
      (ids, want) => ids.every((id, i) => document.getElementById(id).value === want[i]),
      WAIT,
      FIELDS,
      expected,
    );
  } catch {
    // The comparison below reports what the fields hold.
  }
  return texts(page);
}

export function focused(page) {
  return page.evaluate(() => {
    const f = document.activeElement;
    return { id: f?.id ?? null, start: f?.selectionStart ?? null, end: f?.selectionEnd ?? null, text: f?.value ?? null };
  });
}

export async function shiftTab(page) {
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
}

// Counts the page's recalculations from now on; read with recalculations(page).
export async function countRecalculations(page) {
  await page.evaluate(() => {
    window.recalculationCount = 0;
    document.getElementById("Form1").addEventListener("recalculated", () => window.recalculationCount++);
  });
}

export function recalculations(page) {
  return page.evaluate(() => window.recalculationCount);
}

// The accessible names and descriptions as the form definition gives them, read from the .ui
// file itself rather than from anything the page's build wrote.
export function formAccessibility() {
  const ui = readFileSync(path.join(ROOT, "app/unit1.ui"), "utf8");
  const names = {};
  for (const widget of ui.matchAll(/<widget class="TEdit" name="(\w+)">([\s\S]*?)<\/widget>/g)) {
    const value = (property) =>
      widget[2].match(new RegExp(`name="${property}"><string[^>]*>([^<]*)<`))?.[1] ?? null;
    names[widget[1]] = { name: value("accessibleName"), description: value("accessibleDescription") };
  }
  return names;
}
