// A comparison in the page's address, the Share button, the content security policy, and the
// site served from a folder of a host, in Debian's Chromium, Firefox ESR and WebKitGTK.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import {
  BOTH_ROWS,
  BROWSERS,
  NOT_A_NUMBER,
  ROOT,
  ROW1,
  SITE,
  WAIT,
  focused,
  historyBack,
  serveAndLaunch,
  newPage,
  open,
  ready,
  serve,
  shiftTab,
  takeViolationsOf,
  texts,
  waitForTexts,
} from "./support.mjs";

const COPIED = "アドレスをコピーしました";

// A page at the address that counts the error boxes it opens.
async function openCounting(browser, url, viewport = { width: 800, height: 600 }) {
  const page = await newPage(browser);
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    window.errorBoxes = 0;
    const showModal = HTMLDialogElement.prototype.showModal;
    HTMLDialogElement.prototype.showModal = function () {
      window.errorBoxes++;
      return showModal.call(this);
    };
  });
  await page.goto(url);
  await ready(page);
  return page;
}

function errorBox(page) {
  return page.evaluate(() => ({
    open: document.getElementById("ErrorBox").open,
    text: document.getElementById("ErrorText").textContent,
    count: window.errorBoxes,
  }));
}

// Tab and Shift+Tab from where the focus is, noting each field or button reached.
async function visits(page, keys) {
  const seen = [];
  for (const key of keys) {
    if (key === "Tab") await page.keyboard.press("Tab");
    else await shiftTab(page);
    seen.push((await focused(page)).id);
  }
  return seen;
}

for (const name of BROWSERS) {
  // One browser and one server for both groups of tests.
  describe(name, () => {
    const session = serveAndLaunch(name);

    describe("a comparison in the address", () => {

      const addresses = [
        {
          what: "the five inputs",
          query: "?p=148.5&d1=350&e1=12.3&d2=350&e2=18.7",
          texts: ["148.5", "350", "350", "12.3", "18.7", "28.46", "18.72", "4226.31", "2779.92", "1446.39"],
        },
        { what: "row 2 missing, in another order", query: "?e1=15&p=150&d1=100", texts: ROW1 },
        {
          what: "other parameters beside them",
          query: "?P=9&p=150&d1=100&e1=15&e3=7&d2=100&e2=20&d2x=1",
          texts: BOTH_ROWS,
        },
        {
          what: "a text that is not a number in the last field",
          query: "?p=150&d1=100&e1=15&d2=100&e2=2x0",
          // Row 1 computed when its economy went in; row 2 fails, and the fields written before
          // the failure keep their texts.
          texts: ["150", "100", "100", "15", "2x0", "6.67", "0", "1000.50", "0", "1000.5"],
          failedIn: "Edit5",
        },
        {
          what: "markup as texts",
          query: `?p=${encodeURIComponent("<b>150</b>")}&d1=100&e1=15&d2=${encodeURIComponent('<img src="x">')}&e2=20`,
          // The unit price fails as soon as row 1 is complete, at its economy, after its fuel used;
          // the fields after it fail on the same text, without another box.
          texts: ["<b>150</b>", "100", '<img src="x">', "15", "20", "6.67", "0", "0", "0", "0"],
          failedIn: "Edit4",
        },
      ];
      for (const { what, query, texts: expected, failedIn } of addresses) {
        test(`an address with ${what} fills the fields as typed`, async () => {
          const page = await openCounting(session.browser, session.server.url + query);
          assert.deepEqual(await texts(page), expected);
          if (failedIn) {
            assert.deepEqual(await errorBox(page), { open: true, text: NOT_A_NUMBER, count: 1 });
            await page.keyboard.press("Enter");
            await page.waitForFunction(() => !document.getElementById("ErrorBox").open, WAIT);
            const text = expected[Number(failedIn.slice(4)) - 1];
            await page.waitForFunction((id) => document.activeElement.id === id, WAIT, failedIn);
            assert.deepEqual(await focused(page), { id: failedIn, start: text.length, end: text.length, text });
          } else {
            assert.deepEqual(await errorBox(page), { open: false, text: "", count: 0 });
            assert.deepEqual(await focused(page), { id: "Edit1", start: 0, end: expected[0].length, text: expected[0] });
          }
          // Shown as text only, and the address as it was opened.
          assert.equal(await page.$$eval("#Form1 b, #Form1 img, body > img", (found) => found.length), 0);
          assert.equal(new URL(await page.url()).search, new URL(session.server.url + query).search);
          await page.close();
        });
      }

      test("typing rewrites the address in place: no new history entries, Back leaves the page", async () => {
        // From another page: a fresh tab's blank page is no history entry in Firefox.
        const before = "data:text/html,<title>before</title>";
        const page = await newPage(session.browser);
        await page.goto(before);
        await page.goto(session.server.url);
        await ready(page);
        const entries = await page.evaluate(() => history.length);
        for (const [key, text] of [["", "150"], ["Tab", "100"], ["Tab", "15"], ["Tab", "100"], ["Tab", "20"]]) {
          if (key) await page.keyboard.press(key);
          await page.keyboard.type(text);
        }
        assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
        assert.equal(new URL(await page.url()).search, "?p=150&d1=100&e1=15&d2=100&e2=20");
        assert.equal(await page.evaluate(() => history.length), entries);
        await historyBack(page, name);
        await page.waitForFunction(() => document.title === "before", WAIT);
        await page.close();
      });

      test("texts that need escaping in an address come back the same after a reload", async () => {
        const page = await open(session.browser, session.server.url);
        // A sign, blanks, full-width digits and an exponent: numbers all, so no error box.
        // In the tab order: unit price, row 1's distance and economy, row 2's.
        const typed = ["+1.5E2", " 100 ", "１５", "１００", "2e1"];
        for (const [i, text] of typed.entries()) {
          if (i > 0) await page.keyboard.press("Tab");
          await page.keyboard.type(text);
        }
        const shown = [typed[0], typed[1], typed[3], typed[2], typed[4], ...BOTH_ROWS.slice(5)];
        assert.deepEqual(await waitForTexts(page, shown), shown);
        await page.reload();
        await ready(page);
        assert.deepEqual(await texts(page), shown);
        await page.close();
      });

      test("the Share button follows the last input field on a narrow screen, and not on a wide one", async () => {
        const page = await open(session.browser, session.server.url, { width: 360, height: 640 });
        assert.equal(await page.$eval("#Share", (b) => b.getClientRects().length > 0), true);
        assert.deepEqual(await visits(page, Array(6).fill("Tab")), ["Edit2", "Edit4", "Edit3", "Edit5", "Share", "Edit1"]);
        assert.deepEqual(await focused(page), { id: "Edit1", start: 0, end: 1, text: "0" });
        assert.deepEqual(await visits(page, ["Shift", "Shift", "Tab"]), ["Share", "Edit5", "Share"]);
        await page.setViewport({ width: 800, height: 600 });
        assert.equal(await page.$eval("#Share", (b) => b.getClientRects().length), 0);
        await page.close();
      });

      // What the page does with the browser's share sheet, by how the sheet answers; without one,
      // it copies. The sheet and the clipboard are watched, the clipboard's real copy goes on.
      const sheets = [
        { what: "without a share sheet", sheet: null, shared: false, status: COPIED },
        { what: "shared through the sheet", sheet: "resolve", shared: true, status: "" },
        { what: "the sheet dismissed", sheet: "AbortError", shared: true, status: "" },
        { what: "the sheet refusing", sheet: "NotAllowedError", shared: true, status: COPIED },
      ];
      for (const { what, sheet, shared, status } of sheets) {
        test(`Share, ${what}`, { skip: name === "webkit" && "MiniBrowser's clipboard is not the tests' to read" }, async () => {
          const page = await newPage(session.browser);
          await page.setViewport({ width: 360, height: 640 });
          const query = "?p=150&d1=100&e1=15";
          const url = session.server.url + query;
          if (name === "chromium") {
            await session.browser.defaultBrowserContext().overridePermissions(new URL(session.server.url).origin, ["clipboard-read", "clipboard-sanitized-write"]);
          }
          await page.evaluateOnNewDocument((answer) => {
            window.shared = [];
            window.copied = [];
            if (answer === null) delete Navigator.prototype.share;
            else
              Navigator.prototype.share = async (data) => {
                window.shared.push(data);
                if (answer !== "resolve") throw new DOMException("answered", answer);
              };
            const writeText = Clipboard.prototype.writeText;
            Clipboard.prototype.writeText = function (text) {
              window.copied.push(text);
              return writeText.call(this, text);
            };
          }, sheet);
          await page.goto(url);
          await ready(page);
          // Enter on the button, reached by keyboard, as a click would.
          await visits(page, ["Shift"]);
          await page.keyboard.press("Enter");
          const full = `${session.server.url}?p=150&d1=100&e1=15&d2=0&e2=0`;
          await page.waitForFunction(
            (copies, shares) => window.copied.length === copies && window.shared.length === shares,
            WAIT,
            status === COPIED ? 1 : 0,
            shared ? 1 : 0,
          );
          await page.waitForFunction((text) => document.getElementById("ShareStatus").textContent === text, WAIT, status);
          const result = await page.evaluate(() => ({ shared: window.shared, copied: window.copied }));
          assert.deepEqual(result, {
            shared: shared ? [{ title: "Mirnavo", url: full }] : [],
            copied: status === COPIED ? [full] : [],
          });
          if (status === COPIED) {
            assert.equal(await page.$eval("#ShareStatus", (p) => p.getClientRects().length > 0 && p.getAttribute("role")), "status");
            if (name === "chromium") assert.equal(await page.evaluate(() => navigator.clipboard.readText()), full);
            // A change makes the copy out of date, and the note goes.
            await page.keyboard.press("Tab");
            await page.keyboard.type("2");
            await page.waitForFunction(() => document.getElementById("ShareStatus").textContent === "", WAIT);
          }
          await page.close();
        });
      }
    });

    describe("the site's policy and its folder", () => {

      test("the content security policy refuses what is not the site's own, and the tests see it", async () => {
        const page = await open(session.browser, session.server.url);
        const refused = await page.evaluate(async () => {
          const script = document.createElement("script");
          script.textContent = "window.injected = true";
          document.body.append(script);
          const styled = document.createElement("p");
          styled.setAttribute("style", "color: rgb(1, 2, 3)");
          document.body.append(styled);
          const elsewhere = await fetch("http://127.0.0.2:9/").then(() => "fetched", () => "refused");
          const button = document.createElement("button");
          button.setAttribute("onclick", "window.handled = true");
          document.body.append(button);
          button.click();
          const refused = (ran) => (ran ? "ran" : "refused");
          return {
            script: refused(window.injected),
            style: refused(getComputedStyle(styled).color === "rgb(1, 2, 3)"),
            elsewhere,
            handler: refused(window.handled),
          };
        });
        assert.deepEqual(refused, { script: "refused", style: "refused", elsewhere: "refused", handler: "refused" });
        // Each refusal is reported, and would fail the test that caused it.
        const deadline = Date.now() + WAIT.timeout;
        let seen = [];
        while (seen.length < 4 && Date.now() < deadline) {
          seen = seen.concat(await takeViolationsOf(page));
          if (seen.length < 4) await new Promise((resolve) => setTimeout(resolve, 50));
        }
        const directives = seen.map((line) => line.split(" ")[1]).sort();
        assert.deepEqual(directives, ["connect-src", "script-src-attr", "script-src-elem", "style-src-attr"]);
        await page.close();
      });

      test("from a folder, beside another build in another folder: online, then offline", async () => {
        const root = mkdtempSync(path.join(tmpdir(), "mirnavo-host-"));
        const folder = path.join(root, "tools/mirnavo");
        const other = path.join(root, "tools/other");
        cpSync(SITE, folder, { recursive: true });
        cpSync(SITE, other, { recursive: true });
        // A file more makes the other folder a build of its own, with another version.
        writeFileSync(path.join(other, "build-mark.txt"), "another build\n");
        execFileSync("python3", [path.join(ROOT, "tools/generators/assemble_web_site.py"), other]);
        writeFileSync(path.join(root, "index.html"), "<!DOCTYPE html><title>host</title>\n");
        const host = await serve(root);
        try {
          const at = (where) => new URL(where, host.url).href;
          const controlled = (page) =>
            page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null, WAIT);
          const page = await open(session.browser, at("tools/mirnavo/?p=150&d1=100&e1=15"));
          assert.deepEqual(await texts(page), ROW1);
          await controlled(page);
          assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).scope), at("tools/mirnavo/"));
          const second = await open(session.browser, at("tools/other/"));
          await controlled(second);
          assert.equal(await second.evaluate(async () => (await navigator.serviceWorker.ready).scope), at("tools/other/"));
          await host.stop();
          // Another comparison in the first folder, and the second folder, both from their caches.
          await page.goto(at("tools/mirnavo/?p=150&d1=100&e1=15&d2=100&e2=20"));
          await ready(page);
          assert.deepEqual(await texts(page), BOTH_ROWS);
          await second.reload();
          await ready(second);
          assert.equal(await second.evaluate(() => fetch("build-mark.txt").then((r) => r.text())), "another build\n");
          await page.close();
          await second.close();
        } finally {
          await host.stop();
          rmSync(root, { recursive: true, force: true });
        }
      });
    });
  });
}
