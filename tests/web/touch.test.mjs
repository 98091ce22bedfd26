// The page on phones and in the user's colours, in Debian's Chromium, Firefox ESR and WebKitGTK:
// the touch layout and its sizes as laid out, a rotation, the dark and the forced colours with
// an axe-core scan each, and what a screen reader hears of the results.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  BOTH_ROWS,
  BROWSERS,
  FIELDS,
  NARROWEST,
  NOT_A_NUMBER,
  PHONE,
  ROW1,
  SITE,
  WAIT,
  axeScan,
  countRecalculations,
  emulateColours,
  focused,
  formAccessibility,
  launch,
  open as openPage,
  recalculations,
  serveAndLaunch,
  shiftTab,
  typeExample,
  waitForErrorBox,
  waitForTexts,
} from "./support.mjs";
import { loadModuleCore } from "./module_core.mjs";

// The window's reading order, row by row: the touch layout's order from top to bottom.
const READING_ORDER = ["Edit1", "Edit2", "Edit4", "Edit6", "Edit8", "Edit3", "Edit5", "Edit7", "Edit9", "Edit10"];
// Tab from row 2's economy, the last input field.
const TAB_ORDER = ["Edit1", "Edit2", "Edit4", "Edit3", "Edit5"];
const ANNOUNCED = "燃料代金差 1000.5";
// How long the typing pauses before the difference is told, as the page's module says.
const PAUSE = (await loadModuleCore(SITE)).announcementPause;

// The form as laid out: each field's box and text size, the labels on screen, and how wide the
// document is against the view.
function layout(page) {
  return page.evaluate(() => {
    const size = (element) => parseFloat(getComputedStyle(element).fontSize);
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden";
    const form = document.getElementById("Form1");
    return {
      view: { width: window.innerWidth, height: window.innerHeight },
      scrollWidth: document.documentElement.scrollWidth,
      fields: Object.fromEntries([...form.querySelectorAll("input")].map((f) => [f.id, { ...box(f), text: size(f) }])),
      labels: [...form.querySelectorAll("label")]
        .filter(shown)
        .map((l) => ({ text: l.textContent, for: l.htmlFor, size: size(l), ...box(l) })),
      rightmost: Math.max(...[...form.querySelectorAll("*")].filter(shown).map((e) => e.getBoundingClientRect().right)),
    };
  });
}

// Waits until the page has taken the layout of the viewport just set.
async function waitForLayout(page, touch) {
  await page.waitForFunction(
    (touch) => getComputedStyle(document.getElementById("Edit3-caption")).display !== "none" === touch,
    WAIT,
    touch,
  );
}

// What the page's live region says from now on, with the times of the changes and the events
// that matter to it, on the page's own clock.
async function recordAnnouncements(page) {
  await page.evaluate(() => {
    const region = document.getElementById("Announcement");
    window.heard = [];
    window.events = [];
    new MutationObserver(() => heard.push({ text: region.textContent, at: performance.now() })).observe(region, {
      childList: true,
      characterData: true,
      subtree: true,
    });
    const note = (event) => events.push({ type: event.type, at: performance.now() });
    for (const type of ["input", "compositionstart", "compositionend"]) document.addEventListener(type, note, true);
    document.getElementById("ErrorBox").addEventListener("close", note);
  });
}

function heard(page) {
  return page.evaluate(() => window.heard);
}

// Lets twice the announcement's pause pass on the page's clock since the last event recorded:
// long enough that a pending announcement would have been made.
async function letPausePass(page) {
  await page.evaluate(() => (window.quietSince = Math.max(performance.now(), ...events.map((e) => e.at))));
  await page.waitForFunction((pause) => performance.now() - window.quietSince > 2 * pause, WAIT, PAUSE);
}

async function waitToHear(page, text) {
  await page.waitForFunction((text) => window.heard.some((h) => h.text === text), WAIT, text);
}

// The example typed and told; from then on the record starts again.
async function afterExample(page) {
  await recordAnnouncements(page);
  await typeExample(page);
  await waitToHear(page, ANNOUNCED);
  await page.evaluate(() => {
    heard.length = 0;
    events.length = 0;
  });
}

for (const name of BROWSERS) {
  describe(name, () => {
    const session = serveAndLaunch(name);
    const open = (viewport, browser = session.browser) => openPage(browser, session.server.url, viewport);
    // MiniBrowser's window is no narrower than NARROWEST: WebKit's phone is that wide.
    const phone = name === "webkit" ? { ...PHONE, width: NARROWEST } : PHONE;

    describe("on a phone", () => {

      for (const width of name === "webkit" ? [NARROWEST] : [360, 320]) {
        test(`${width} pixels wide: the touch layout, its sizes, the example, Tab and the error box`, async (t) => {
          const page = await open({ ...phone, width });
          const found = await layout(page);
          t.diagnostic(JSON.stringify({ width, fields: found.fields, labels: found.labels.map((l) => [l.text, l.size]) }));
          assert.equal(found.view.width, width);
          assert.ok(found.scrollWidth <= width && found.rightmost <= width, `sideways: ${found.scrollWidth}, ${found.rightmost}`);
          // Each field shows its accessible name beside it as its caption, and no other label
          // names a field; the rounding note stays.
          const form = formAccessibility();
          const captions = found.labels.filter((l) => l.for !== "");
          assert.deepEqual(captions.map((l) => [l.for, l.text]).sort(), FIELDS.map((id) => [id, form[id].name]).sort());
          assert.ok(found.labels.some((l) => l.for === "" && l.text.includes("四捨五入")), "the rounding note");
          // One field a line, in the window's reading order, each with its caption on its left.
          const tops = READING_ORDER.map((id) => found.fields[id].top);
          assert.deepEqual(tops, [...tops].sort((a, b) => a - b));
          for (let i = 1; i < READING_ORDER.length; i++) {
            assert.ok(found.fields[READING_ORDER[i]].top >= found.fields[READING_ORDER[i - 1]].bottom, READING_ORDER[i]);
          }
          for (const caption of captions) {
            const field = found.fields[caption.for];
            assert.ok(caption.right <= field.left && caption.bottom > field.top && caption.top < field.bottom, caption.text);
          }
          // Sizes for a finger and for reading without zoom.
          for (const [id, field] of Object.entries(found.fields)) {
            assert.ok(field.width >= 44 && field.height >= 44, `${id}: ${field.width}×${field.height}`);
            assert.ok(field.text >= 16, `${id}: text of ${field.text} px`);
          }
          for (const label of found.labels) assert.ok(label.size >= 14, `${label.text}: ${label.size} px`);
          const others = FIELDS.filter((id) => id !== "Edit10").map((id) => found.fields[id].text);
          assert.ok(found.fields.Edit10.text > Math.max(...others), "the difference in larger type");

          await typeExample(page, { bothRows: true });
          assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
          // From row 2's economy once round: the Share button follows the last input field here.
          const visits = [];
          for (let i = 0; i < 6; i++) {
            await page.keyboard.press("Tab");
            visits.push((await focused(page)).id);
          }
          assert.deepEqual(visits, ["Share", ...TAB_ORDER]);
          // Row 1's economy, "15" selected, and a letter: the box, then the field as it was.
          for (let i = 0; i < 4; i++) await page.keyboard.press("Tab");
          await page.keyboard.type("x");
          await waitForErrorBox(page, true);
          const box = await page.evaluate(() => {
            const r = document.getElementById("ErrorBox").getBoundingClientRect();
            return { text: document.getElementById("ErrorText").textContent, left: r.left, right: r.right };
          });
          assert.equal(box.text, NOT_A_NUMBER);
          assert.ok(box.left >= 0 && box.right <= width, `the box sideways: ${box.left}–${box.right}`);
          await page.keyboard.press("Enter");
          await waitForErrorBox(page, false);
          assert.deepEqual(await focused(page), { id: "Edit4", start: 1, end: 1, text: "x" });
          await page.close();
        });
      }

      test("with the view shrunk to 360×300, the field typed in and the difference are both in view", async () => {
        const page = await open(phone);
        await typeExample(page, { bothRows: true });
        assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
        assert.equal((await focused(page)).id, "Edit5");
        await page.evaluate(() => {
          // Inside the view, and what is drawn at its middle is the field itself.
          window.inView = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            const middle = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            return r.top >= 0 && r.bottom <= window.innerHeight && middle?.id === id;
          };
        });
        // The screen keyboard comes up.
        await page.setViewport({ ...phone, height: 300 });
        const wanted = () => window.innerHeight === 300 && inView("Edit5") && inView("Edit10");
        await page.waitForFunction(wanted, WAIT).catch(() => {});
        assert.deepEqual(
          await page.evaluate(() => ({ height: window.innerHeight, Edit5: inView("Edit5"), Edit10: inView("Edit10") })),
          { height: 300, Edit5: true, Edit10: true },
        );
        assert.equal((await focused(page)).id, "Edit5");
        await page.close();
      });

      test("turned to 640×360 and back, the layout changes and the texts, focus and selection stay", async () => {
        const page = await open(phone);
        await typeExample(page);
        assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
        // Row 1's economy "15" with its "5" selected.
        await page.keyboard.down("Shift");
        await page.keyboard.press("ArrowLeft");
        await page.keyboard.up("Shift");
        const before = await focused(page);
        assert.deepEqual(before, { id: "Edit4", start: 1, end: 2, text: "15" });
        await countRecalculations(page);
        for (const [viewport, touch] of [[{ ...phone, width: 640, height: 360, isLandscape: true }, false], [phone, true]]) {
          await page.setViewport(viewport);
          await waitForLayout(page, touch);
          // Row 1's economy on the line below its distance on a phone held upright, beside it in
          // the window's layout.
          const { Edit2, Edit4 } = (await layout(page)).fields;
          const where = `Edit4 ${JSON.stringify(Edit4)}, Edit2 ${JSON.stringify(Edit2)}`;
          if (touch) assert.ok(Edit4.top >= Edit2.bottom, `not below: ${where}`);
          else assert.ok(Edit4.left >= Edit2.right && Edit4.top < Edit2.bottom && Edit4.bottom > Edit2.top, `not beside: ${where}`);
          assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
          assert.deepEqual(await focused(page), before);
        }
        assert.equal(await recalculations(page), 0);
        // Typing goes on where it was: over the selected "5".
        await page.keyboard.type("0");
        const typed = ["150", "100", "0", "10", "0", "10.00", "0", "1500.00", "0", "1500"];
        assert.deepEqual(await waitForTexts(page, typed), typed);
        await page.close();
      });

      if (name === "chromium") {
        test("a composition open while the phone turns goes on, and its commit is one change", async () => {
          const page = await open(phone);
          await typeExample(page);
          assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
          await shiftTab(page);
          await countRecalculations(page);
          await recordAnnouncements(page);
          const session = await page.createCDPSession();
          await session.send("Input.imeSetComposition", { text: "ひゃ", selectionStart: 2, selectionEnd: 2 });
          await page.setViewport({ ...phone, width: 640, height: 360, isLandscape: true });
          await waitForLayout(page, false);
          await session.send("Input.imeSetComposition", { text: "ひゃく", selectionStart: 3, selectionEnd: 3 });
          assert.equal(await page.$eval("#Edit2", (f) => f.value), "ひゃく");
          await session.send("Input.insertText", { text: "２００" });
          const expected = ["150", "２００", "0", "15", "0", "13.33", "0", "1999.50", "0", "1999.5"];
          assert.deepEqual(await waitForTexts(page, expected), expected);
          assert.equal(await recalculations(page), 1);
          const compositions = await page.evaluate(() => events.filter((e) => e.type.startsWith("composition")).map((e) => e.type));
          assert.deepEqual(compositions, ["compositionstart", "compositionend"]);
          await page.close();
        });
      }
    });

    describe("what a screen reader hears", () => {

      test("the difference once the typing pauses, and nothing for a change that leaves it", async () => {
        const page = await open(phone);
        assert.deepEqual(
          await page.$eval("#Announcement", (r) => [r.getAttribute("role"), r.textContent]),
          ["status", ""],
        );
        await recordAnnouncements(page);
        await typeExample(page);
        await waitToHear(page, ANNOUNCED);
        await letPausePass(page);
        const { said, events } = await page.evaluate(() => ({ said: window.heard, events: window.events }));
        // Every announcement a pause after the last keystroke before it, none twice in a row, the
        // last one the difference as it stands. (A machine that stalls for a pause between two
        // keys makes an announcement of the difference in between; that is right too.)
        for (const [i, h] of said.entries()) {
          const last = Math.max(...events.filter((e) => e.at <= h.at).map((e) => e.at));
          assert.ok(h.at - last >= PAUSE - 1, `"${h.text}" ${h.at - last} ms after the last key`);
          assert.notEqual(h.text, said[i - 1]?.text);
        }
        assert.equal(said.at(-1).text, ANNOUNCED);
        // Row 2's distance alone leaves row 2 out of the sums, and the difference as it was: three
        // changes that recalculated, and their texts as expected.
        await countRecalculations(page);
        await page.keyboard.press("Tab");
        await page.keyboard.type("100");
        const distanceOnly = ["150", "100", "100", "15", ...ROW1.slice(4)];
        assert.deepEqual(await waitForTexts(page, distanceOnly), distanceOnly);
        assert.equal(await recalculations(page), 3);
        await letPausePass(page);
        assert.deepEqual(await heard(page), said);
        await page.close();
      });

      test("nothing during a composition; the change is told after it ends", async () => {
        const page = await open(phone);
        await afterExample(page);
        // A change of the difference and, in the same moment, a composition in row 1's distance.
        await page.evaluate(() => {
          const field = document.getElementById("Edit2");
          field.value = "200";
          field.dispatchEvent(new InputEvent("input", { data: "200", inputType: "insertText", bubbles: true }));
          field.dispatchEvent(new CompositionEvent("compositionstart", { data: "", bubbles: true }));
          field.value = "ひゃく";
          field.dispatchEvent(new InputEvent("input", { data: "ひゃく", isComposing: true, inputType: "insertCompositionText", bubbles: true }));
        });
        await letPausePass(page);
        assert.deepEqual(await heard(page), []);
        await page.evaluate(() => {
          const field = document.getElementById("Edit2");
          field.value = "２００";
          field.dispatchEvent(new CompositionEvent("compositionend", { data: "２００", bubbles: true }));
        });
        await waitToHear(page, "燃料代金差 1999.5");
        const [{ at }, ended] = await page.evaluate(() => [heard[0], events.find((e) => e.type === "compositionend").at]);
        assert.ok(at - ended >= PAUSE - 1, `${at - ended} ms after the commit`);
        await page.close();
      });

      test("nothing while the error box is open; the change is told after it closes", async () => {
        const page = await open(phone);
        await afterExample(page);
        // Row 1's distance changes the difference, then its economy fails at once.
        await page.evaluate(() => {
          for (const [id, text] of [["Edit2", "300"], ["Edit4", "1x5"]]) {
            const field = document.getElementById(id);
            field.value = text;
            field.dispatchEvent(new InputEvent("input", { data: text, inputType: "insertText", bubbles: true }));
          }
        });
        await waitForErrorBox(page, true);
        await letPausePass(page);
        assert.deepEqual(await heard(page), []);
        await page.keyboard.press("Enter");
        await waitForErrorBox(page, false);
        // Row 1 ran with the distance 300 before the failure.
        await waitToHear(page, "燃料代金差 3000");
        const [{ at }, closed] = await page.evaluate(() => [heard[0], events.find((e) => e.type === "close").at]);
        assert.ok(at - closed >= PAUSE - 1, `${at - closed} ms after the box closed`);
        await page.close();
      });
    });

    describe("in the user's colours", () => {
      // Firefox and WebKit take their dark theme at launch only, so that theme has a browser of
      // its own there; forced colours are emulated by Chromium alone.
      const themes = name === "chromium" ? ["light", "dark", "forced"] : ["light", "dark"];
      for (const theme of themes) {
        test(`${theme}: the colours the page takes, and an axe scan with colour contrast`, async () => {
          const own = name !== "chromium" && theme === "dark" ? await launch(name, { dark: true }) : null;
          try {
            for (const viewport of [phone, { width: 800, height: 600 }]) {
              const page = await open(viewport, own ?? session.browser);
              if (name === "chromium") await emulateColours(page, theme);
              await typeExample(page);
              assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
              assertTheme(theme, await themeColours(page));
              const scan = await axeScan(page);
              assert.deepEqual(scan.violations, []);
              // Contrast was checked, not left undecided.
              assert.ok(scan.passes.includes("color-contrast"), "color-contrast did not pass");
              assert.ok(!scan.incomplete.includes("color-contrast"), "color-contrast undecided");
              await page.close();
            }
          } finally {
            await own?.close();
          }
        });
      }
    });
  });
}

// The colours the page shows, as computed, beside what the system colours are in the browser.
function themeColours(page) {
  return page.evaluate(() => {
    const style = (id) => getComputedStyle(document.getElementById(id));
    const system = (name) => {
      const probe = document.createElement("div");
      probe.style.color = name;
      probe.style.forcedColorAdjust = "none";
      document.body.append(probe);
      const value = getComputedStyle(probe).color;
      probe.remove();
      return value;
    };
    const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (text) => {
      const [r, g, b] = rgb(text).map((c) => {
        const s = c / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const input = style("Edit2");
    const result = style("Edit8");
    return {
      window: luminance(getComputedStyle(document.documentElement).backgroundColor),
      text: luminance(style("Form1").color),
      field: { background: input.backgroundColor, color: input.color, border: input.borderTopColor, width: parseFloat(input.borderTopWidth), shadow: input.boxShadow },
      result: { background: result.backgroundColor, color: result.color },
      system: { field: system("Field"), fieldText: system("FieldText"), grayText: system("GrayText"), buttonBorder: system("ButtonBorder"), canvas: system("Canvas") },
      html: getComputedStyle(document.documentElement).backgroundColor,
    };
  });
}

function assertTheme(theme, colours) {
  if (theme === "light") {
    assert.ok(colours.window > 0.8 && colours.text < 0.05, JSON.stringify(colours));
  } else if (theme === "dark") {
    assert.ok(colours.window < 0.05 && colours.text > 0.8, JSON.stringify(colours));
  } else {
    const { field, result, system } = colours;
    assert.deepEqual(
      { html: colours.html, field: field.background, text: field.color, border: field.border, result: result.background, resultText: result.color },
      { html: system.canvas, field: system.field, text: system.fieldText, border: system.buttonBorder, result: system.field, resultText: system.grayText },
    );
    assert.ok(field.width >= 1, "no border");
    assert.equal(field.shadow, "none");
  }
}
