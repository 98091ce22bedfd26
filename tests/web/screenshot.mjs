// Screenshots of the page with the example typed, in both browsers: the designed window at
// device pixel ratio 1 and 2 and on a wide screen, phones upright and sideways, a tablet, dark
// and forced colours, and the error box. Usage: node screenshot.mjs OUTPUT_FOLDER
import { mkdirSync } from "node:fs";
import path from "node:path";
import { BROWSERS, NARROWEST, PHONE, WAIT, emulateColours, launch, open, serve } from "./support.mjs";

const out = path.resolve(process.argv[2] ?? "web-screenshots");
mkdirSync(out, { recursive: true });
const SHOTS = [
  { name: "dpr1", width: 640, height: 180, deviceScaleFactor: 1 },
  { name: "dpr2", width: 640, height: 180, deviceScaleFactor: 2 },
  { name: "window-1280-dpr2", width: 1280, height: 720, deviceScaleFactor: 2 },
  { name: "phone-360x640", ...PHONE },
  { name: "phone-360x640-dark", ...PHONE, colours: "dark" },
  { name: "phone-360x300-edit5", ...PHONE, height: 300, focus: "Edit5" },
  { name: "phone-320x568", ...PHONE, width: 320, height: 568, deviceScaleFactor: 2 },
  { name: "phone-390x844", ...PHONE, width: 390, height: 844 },
  { name: "phone-640x360", ...PHONE, width: 640, height: 360 },
  { name: "tablet-768x1024", ...PHONE, width: 768, height: 1024, deviceScaleFactor: 2 },
  { name: "phone-360x640-forced", ...PHONE, colours: "forced", chromiumOnly: true },
  { name: "window-forced", width: 640, height: 180, deviceScaleFactor: 2, colours: "forced", chromiumOnly: true },
  { name: "window-dark", width: 640, height: 180, deviceScaleFactor: 2, colours: "dark" },
  { name: "error-box", width: 640, height: 260, deviceScaleFactor: 1, error: true },
  { name: "phone-error-box-dark", ...PHONE, colours: "dark", error: true },
];

async function typeExample(page) {
  for (const [text, tab] of [["148.5", true], ["350", true], ["12.3", true], ["350", true], ["18.7", false]]) {
    await page.keyboard.type(text);
    if (tab) await page.keyboard.press("Tab");
  }
}

const server = await serve();
try {
  for (const name of BROWSERS) {
    // Firefox and WebKit take their dark theme at launch, so their dark shots have a browser of
    // their own.
    for (const dark of name === "chromium" ? [false] : [false, true]) {
      const browser = await launch(name, { dark });
      try {
        for (const shot of SHOTS) {
          if (name !== "chromium" && shot.chromiumOnly) continue;
          if (name !== "chromium" && dark !== (shot.colours === "dark")) continue;
          // MiniBrowser's window is no narrower than NARROWEST.
          const size = name === "webkit" ? { ...shot, width: Math.max(shot.width, NARROWEST) } : shot;
          const page = await open(browser, server.url, size);
          if (name === "chromium" && shot.colours) {
            await emulateColours(page, shot.colours);
          }
          await typeExample(page);
          await page.waitForFunction(() => document.getElementById("Edit10").value !== "0", WAIT);
          if (shot.error) {
            await page.keyboard.type("x");
            await page.waitForFunction(() => document.getElementById("ErrorBox").open, WAIT);
          }
          if (shot.focus) {
            await page.focus(`#${shot.focus}`);
            await page.evaluate((id) => document.getElementById(id).scrollIntoView({ block: "nearest" }), shot.focus);
          }
          const file = path.join(out, `${name}-${shot.name}.png`);
          await page.screenshot({ path: file });
          console.log(file);
          await page.close();
        }
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  await server.stop();
}
