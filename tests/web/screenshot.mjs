// Screenshots of the page with the example typed, in both browsers: at device pixel ratio 1
// and 2, on a 360×640 phone screen (ratio 3), and with the error box open.
// Usage: node screenshot.mjs OUTPUT_FOLDER
import { mkdirSync } from "node:fs";
import path from "node:path";
import { BROWSERS, WAIT, launch, open, serve } from "./support.mjs";

const out = path.resolve(process.argv[2] ?? "web-screenshots");
mkdirSync(out, { recursive: true });
const SHOTS = [
  { name: "dpr1", width: 400, height: 160, deviceScaleFactor: 1 },
  { name: "dpr2", width: 400, height: 160, deviceScaleFactor: 2 },
  { name: "phone-360x640", width: 360, height: 640, deviceScaleFactor: 3 },
  { name: "error-box", width: 400, height: 260, deviceScaleFactor: 1, error: true },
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
    const browser = await launch(name);
    try {
      for (const shot of SHOTS) {
        const page = await open(browser, server.url, shot);
        await typeExample(page);
        await page.waitForFunction(() => document.getElementById("Edit10").value !== "0", WAIT);
        if (shot.error) {
          await page.keyboard.type("x");
          await page.waitForFunction(() => document.getElementById("ErrorBox").open, WAIT);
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
} finally {
  await server.stop();
}
