// The built page in Debian's Chromium, Firefox ESR and WebKitGTK, typed into with key events.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import {
  BOTH_ROWS,
  BOTH_ROWS_COMMA,
  BROWSERS,
  FIELDS,
  NARROWEST,
  NOT_A_NUMBER,
  PHONE,
  ROOT,
  ROW1,
  SITE,
  WAIT,
  ZEROS,
  axeViolations,
  countRecalculations,
  focused,
  formAccessibility,
  historyBack,
  launch,
  newPage,
  open,
  ready,
  recalculations,
  serve,
  serveAndLaunch,
  shiftTab,
  takeViolations,
  texts,
  typeExample,
  waitForErrorBox,
  waitForTexts,
} from "./support.mjs";


// The example typed, then back in row 1's distance with its text selected, counting from there.
async function composingPage(browser, url) {
  const page = await open(browser, url);
  await typeExample(page);
  assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
  await shiftTab(page);
  await countRecalculations(page);
  return page;
}

// Makes the page's navigator report these languages, in the page or before its scripts run.
function reportLanguages(language, languages) {
  Object.defineProperty(Navigator.prototype, "language", { get: () => language, configurable: true });
  Object.defineProperty(Navigator.prototype, "languages", { get: () => languages, configurable: true });
}

function errorBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById("ErrorBox");
    return {
      open: box.open,
      modal: box.matches(":modal"),
      caption: document.getElementById("ErrorCaption").textContent,
      text: document.getElementById("ErrorText").textContent,
      icon: box.querySelector("svg") !== null,
      focus: document.activeElement.textContent,
      title: document.title,
    };
  });
}

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    let server;
    before(async () => {
      server = await serve();
      browser = await launch(name);
    });
    after(async () => {
      await browser?.close();
      await server?.stop();
    });
    // Whatever the page's content security policy refused fails the test that caused it.
    afterEach(() => assert.deepEqual(takeViolations(), []));

    test("starts with every field 0 and Edit1 focused with its text selected", async () => {
      const page = await open(browser, server.url);
      assert.deepEqual(await texts(page), ZEROS);
      assert.deepEqual(await focused(page), { id: "Edit1", start: 0, end: 1, text: "0" });
      assert.equal(await page.title(), "Mirnavo");
      assert.equal(await page.evaluate(() => document.documentElement.lang), "ja");
      await page.close();
    });

    test(
      "typing while the core loads: every key is kept, and recalculated once the core is there",
      { skip: name === "webkit" && "WebKit's WebDriver cannot hold back a request" },
      async () => {
        // A context of its own, which no service worker of an earlier visit answers.
        const context = await browser.createBrowserContext();
        const page = await newPage(context);
        let release;
        const held = new Promise((resolve) => (release = resolve));
        await page.setRequestInterception(true);
        page.on("request", async (request) => {
          if (request.url().endsWith(".wasm")) await held;
          await request.continue();
        });
        await page.goto(server.url);
        await page.waitForFunction(
          () => document.activeElement.id === "Edit1" && !document.getElementById("Form1").inert,
          WAIT,
        );
        await typeExample(page);
        assert.equal(await page.evaluate(() => "ready" in document.getElementById("Form1").dataset), false);
        release();
        await ready(page);
        assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
        assert.equal(await page.$eval("#ErrorBox", (box) => box.open), false);
        await context.close();
      },
    );

    test("the example typed with keys: one recalculation per change, all ten fields", async () => {
      const page = await open(browser, server.url);
      await countRecalculations(page);
      await typeExample(page);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      // 150, 100 and 15 are eight keys, each a change; Tab changes nothing.
      assert.equal(await recalculations(page), 8);
      await page.keyboard.press("Tab");
      await page.keyboard.type("100");
      await page.keyboard.press("Tab");
      await page.keyboard.type("20");
      assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
      assert.equal(await recalculations(page), 13);
      await page.close();
    });

    test("a result wider than its field shows from its first character when rewritten", async () => {
      const page = await open(browser, server.url);
      await typeExample(page);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      const scrollOf = (id) => page.$eval(`#${id}`, (f) => f.scrollLeft);
      // Round to Edit1, its text selected, and a unit price that makes row 1's cost long.
      for (let i = 0; i < 3; i++) await page.keyboard.press("Tab");
      await page.keyboard.type("123456789012345");
      await page.waitForFunction(() => document.getElementById("Edit8").value === "823456782712341", WAIT);
      // Scrolled to its tail, as a reader of the whole number leaves it.
      await page.$eval("#Edit8", (f) => (f.scrollLeft = f.scrollWidth));
      assert.ok((await scrollOf("Edit8")) > 0, "the long cost does not scroll");
      await page.keyboard.press("Backspace");
      await page.waitForFunction(() => !["823456782712341", ""].includes(document.getElementById("Edit8").value), WAIT);
      assert.equal(await scrollOf("Edit8"), 0);
      await page.close();
    });

    for (const close of ["Enter", "Escape", "OK"]) {
      test(`a text that is not a number: the error box, closed with ${close}, gives focus back`, async () => {
        const page = await open(browser, server.url);
        // Only a row that is filled in reads its fields: the example first, then a letter
        // typed into row 1's economy "15", between its digits.
        await typeExample(page);
        assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
        await page.keyboard.press("ArrowLeft");
        await page.keyboard.type("x");
        await waitForErrorBox(page, true);
        assert.deepEqual(await errorBox(page), {
          open: true,
          modal: true,
          caption: "Mirnavo",
          text: NOT_A_NUMBER,
          icon: true,
          focus: "OK",
          title: "Mirnavo",
        });
        if (close === "OK") await page.click("#ErrorBox button");
        else await page.keyboard.press(close);
        await waitForErrorBox(page, false);
        // The same field, its text and its caret as they were when the box opened.
        assert.deepEqual(await focused(page), { id: "Edit4", start: 2, end: 2, text: "1x5" });
        // Fields written before the failure keep their texts.
        assert.deepEqual(await texts(page), ["150", "100", "0", "1x5", ...ROW1.slice(4)]);
        await page.keyboard.type("3");
        await waitForErrorBox(page, true);
        assert.equal((await errorBox(page)).text, NOT_A_NUMBER);
        await page.keyboard.press("Enter");
        await waitForErrorBox(page, false);
        assert.equal((await focused(page)).text, "1x35");
        await page.close();
      });
    }

    test("Tab and Shift+Tab go round the input fields, selecting each", async () => {
      const page = await open(browser, server.url);
      await page.evaluate(() => {
        for (const f of document.querySelectorAll("input")) f.value = f.id.replace("Edit", "n");
      });
      const visits = [];
      for (let i = 0; i < 5; i++) {
        await page.keyboard.press("Tab");
        visits.push(await focused(page));
      }
      const expect = (ids) => ids.map((id) => ({ id, start: 0, end: id.length - 3, text: id.replace("Edit", "n") }));
      assert.deepEqual(visits, expect(["Edit2", "Edit4", "Edit3", "Edit5", "Edit1"]));
      visits.length = 0;
      for (let i = 0; i < 5; i++) {
        await shiftTab(page);
        visits.push(await focused(page));
      }
      assert.deepEqual(visits, expect(["Edit5", "Edit3", "Edit4", "Edit2", "Edit1"]));
      await page.close();
    });

    test("a result field takes focus by click only; typing there changes nothing", async () => {
      const page = await open(browser, server.url);
      await countRecalculations(page);
      await page.click("#Edit8");
      assert.equal((await focused(page)).id, "Edit8");
      await page.keyboard.type("5");
      assert.equal(await page.$eval("#Edit8", (f) => f.value), "0");
      await page.keyboard.press("Tab");
      assert.deepEqual(await focused(page), { id: "Edit1", start: 0, end: 1, text: "0" });
      await page.click("#Edit8");
      await shiftTab(page);
      assert.equal((await focused(page)).id, "Edit5");
      assert.equal(await recalculations(page), 0);
      await page.close();
    });

    test("a composed Japanese text is one change, on its commit", async () => {
      const page = await composingPage(browser, server.url);
      // Untrusted events in the order a browser sends them for an input method: the text
      // changes while composing, and the composition ends with the committed text.
      await page.evaluate(() => {
        const field = document.getElementById("Edit2");
        const inputEvent = (data, isComposing) =>
          new InputEvent("input", { data, isComposing, inputType: "insertCompositionText", bubbles: true });
        field.dispatchEvent(new CompositionEvent("compositionstart", { data: "", bubbles: true }));
        for (const text of ["ひ", "ひゃ", "ひゃく", "１００"]) {
          field.value = text;
          field.dispatchEvent(new CompositionEvent("compositionupdate", { data: text, bubbles: true }));
          field.dispatchEvent(inputEvent(text, true));
        }
        field.dispatchEvent(new CompositionEvent("compositionend", { data: "１００", bubbles: true }));
        // Some browsers report the commit once more as a plain input.
        field.dispatchEvent(inputEvent("１００", false));
      });
      assert.equal(await recalculations(page), 1);
      const expected = ["150", "１００", ...ROW1.slice(2)];
      assert.deepEqual(await waitForTexts(page, expected), expected);
      await page.close();
    });

    if (name === "chromium") {
      test("the browser's own input-method events: composing runs nothing, the commit once", async () => {
        const page = await composingPage(browser, server.url);
        const session = await page.createCDPSession();
        for (const text of ["ひ", "ひゃ", "ひゃく"])
          await session.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
        assert.equal(await page.$eval("#Edit2", (f) => f.value), "ひゃく");
        assert.equal(await recalculations(page), 0);
        await session.send("Input.insertText", { text: "１００" });
        const expected = ["150", "１００", ...ROW1.slice(2)];
        assert.deepEqual(await waitForTexts(page, expected), expected);
        assert.equal(await recalculations(page), 1);
        await page.close();
      });
    }

    test("a language change rewrites the results' separator, and later rows read them right", async () => {
      const page = await open(browser, server.url);
      await typeExample(page, { bothRows: true });
      assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
      await page.evaluate(reportLanguages, "de-DE", ["de-DE"]);
      await page.evaluate(() => window.dispatchEvent(new Event("languagechange")));
      assert.deepEqual(await waitForTexts(page, BOTH_ROWS_COMMA), BOTH_ROWS_COMMA);
      // Row 2 is skipped now and keeps its cost, which the difference reads with the comma.
      // Into row 2's economy again, its text selected, and "0" over it: one change.
      await shiftTab(page);
      await page.keyboard.press("Tab");
      await page.keyboard.type("0");
      const skipped = ["150", "100", "100", "15", "0", "6,67", "5,00", "1000,50", "750,00", "250,5"];
      assert.deepEqual(await waitForTexts(page, skipped), skipped);
      assert.equal(await page.$eval("#ErrorBox", (box) => box.open), false);
      // A language that no tag names, and nothing else: the page's own format again.
      await page.evaluate(reportLanguages, "C", ["C"]);
      await page.evaluate(() => window.dispatchEvent(new Event("languagechange")));
      const point = ["150", "100", "100", "15", "0", "6.67", "5.00", "1000.50", "750.00", "250.5"];
      assert.deepEqual(await waitForTexts(page, point), point);
      assert.equal(await page.$eval("#ErrorBox", (box) => box.open), false);
      await page.close();
    });

    // What a browser hands over may be its process's locale as it stands (WebKitGTK under
    // LANG=C.UTF-8 reports "C"): the first of its languages that is a language tag counts, and
    // where none is, the page's own format.
    const reported = [
      { language: "C", languages: ["C"], expected: BOTH_ROWS },
      { language: "", languages: [], expected: BOTH_ROWS },
      { language: "en_US.UTF-8", languages: ["en_US.UTF-8", "de-DE"], expected: BOTH_ROWS_COMMA },
    ];
    for (const { language, languages, expected } of reported) {
      test(`the language reported as ${JSON.stringify(language)} of ${JSON.stringify(languages)}: the example's results`, async () => {
        const page = await open(browser, server.url, { init: reportLanguages, initArgs: [language, languages] });
        assert.deepEqual(await page.evaluate(() => [navigator.language, navigator.languages]), [language, languages]);
        await typeExample(page, { bothRows: true });
        assert.deepEqual(await waitForTexts(page, expected), expected);
        assert.equal(await page.$eval("#ErrorBox", (box) => box.open), false);
        await page.close();
      });
    }

    test("a reload or a return through history shows the typed inputs with their results", async () => {
      const page = await open(browser, server.url);
      await typeExample(page);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      // Row 1's economy again, now "0": row 1 keeps its results, which a reload, computing from
      // the address, would not have; the browser's restored texts are not taken either.
      await shiftTab(page);
      await page.keyboard.press("Tab");
      await page.keyboard.type("0");
      const zeroed = ["150", "100", "0", "0", "0", ...ROW1.slice(5)];
      assert.deepEqual(await waitForTexts(page, zeroed), zeroed);
      await page.reload();
      await ready(page);
      assert.deepEqual(await texts(page), ["150", "100", ...ZEROS.slice(2)]);
      await page.keyboard.press("Tab");
      await page.keyboard.press("Tab");
      await page.keyboard.type("15");
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      await page.reload();
      await ready(page);
      assert.deepEqual(await texts(page), ROW1);
      await page.goto(new URL("icon.svg", server.url).href);
      await historyBack(page, name);
      await page.waitForFunction(() => document.querySelector("#Form1[data-ready]") !== null, WAIT);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      await page.close();
    });

    test("at 360×640 the whole form is visible without scrolling sideways", { skip: name === "webkit" && `MiniBrowser's window is no narrower than ${NARROWEST} px` }, async () => {
      const page = await open(browser, server.url, { width: 360, height: 640 });
      const layout = await page.evaluate(() => {
        const box = document.getElementById("Form1").getBoundingClientRect();
        const controls = [...document.querySelectorAll("#Form1 > :not([hidden])")].map((c) => c.getBoundingClientRect());
        return {
          scrollWidth: document.documentElement.scrollWidth,
          viewport: window.innerWidth,
          form: { left: box.left, right: box.right, top: box.top },
          inside: controls.every((r) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.bottom <= box.bottom + 0.5),
        };
      });
      assert.equal(layout.viewport, 360);
      assert.ok(layout.scrollWidth <= 360, `scroll width ${layout.scrollWidth}`);
      assert.ok(layout.form.left >= 0 && layout.form.right <= 360, JSON.stringify(layout.form));
      assert.ok(layout.inside, "a control stands outside the form");
      await typeExample(page);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      await page.close();
    });

    for (const [layout, viewport] of [["the window", {}], ["the touch layout", PHONE]]) {
      test(`in ${layout}, each field's accessible name from the accessibility tree is the form's`, { skip: name === "webkit" && "classic WebDriver has no accessibility queries" }, async () => {
        const page = await open(browser, server.url, viewport);
        const form = formAccessibility();
        for (const id of FIELDS) {
          // An ARIA query asks the browser's accessibility tree for a text box of that name.
          const found = await page.$$(`aria/${form[id].name}[role="textbox"]`);
          const ids = await Promise.all(found.map((handle) => handle.evaluate((f) => f.id)));
          assert.deepEqual(ids, [id], `text boxes named ${form[id].name}`);
        }
        if (name === "chromium") {
          const tree = await page.accessibility.snapshot({ interestingOnly: false });
          const boxes = [];
          const walk = (node) => {
            if (node.role === "textbox") boxes.push({ name: node.name, description: node.description });
            node.children?.forEach(walk);
          };
          walk(tree);
          const inTabOrder = ["Edit1", "Edit2", "Edit4", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10"];
          assert.deepEqual(boxes, inTabOrder.map((id) => form[id]));
        }
        await page.close();
      });
    }

    test("axe finds no violations, with and without the error box", async () => {
      const page = await open(browser, server.url);
      assert.deepEqual(await axeViolations(page), []);
      await typeExample(page);
      await page.keyboard.type("x");
      await waitForErrorBox(page, true);
      assert.deepEqual(await axeViolations(page), []);
      await page.close();
    });

    test("a new build replaces the cached files at once", async () => {
      const site = mkdtempSync(path.join(tmpdir(), "mirnavo-site-"));
      cpSync(SITE, site, { recursive: true });
      // Dated as a build of a minute ago: the server's dates are whole seconds, and the browser
      // takes a service worker rewritten within the second of the old one as "not modified".
      const earlier = new Date(Date.now() - 60_000);
      for (const file of readdirSync(site)) utimesSync(path.join(site, file), earlier, earlier);
      const own = await serve(site);
      try {
        const page = await open(browser, own.url);
        const cacheNames = () => page.evaluate(() => caches.keys());
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, WAIT);
        const [first] = await cacheNames();
        // A file more makes a build with other contents, and so another version.
        writeFileSync(path.join(site, "build-mark.txt"), "second build\n");
        execFileSync("python3", [path.join(ROOT, "tools/generators/assemble_web_site.py"), site]);
        await page.reload();
        await page.waitForFunction(
          async (old) => {
            const names = await caches.keys();
            return names.length === 1 && names[0] !== old && (await caches.match("build-mark.txt")) !== undefined;
          },
          WAIT,
          first,
        );
        await page.reload();
        await ready(page);
        await typeExample(page);
        assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
        await page.close();
      } finally {
        await own.stop();
        rmSync(site, { recursive: true, force: true });
      }
    });

    test("a module that cannot load opens the error box and leaves the form shut", async () => {
      const site = mkdtempSync(path.join(tmpdir(), "mirnavo-site-"));
      cpSync(SITE, site, { recursive: true });
      writeFileSync(path.join(site, "mirnavo-core.wasm"), "not a WebAssembly module\n");
      const own = await serve(site);
      try {
        const page = await browser.newPage();
        await page.goto(own.url);
        await page.waitForFunction(() => document.getElementById("ErrorBox").open, WAIT);
        const box = await errorBox(page);
        assert.equal(box.modal, true);
        assert.equal(box.caption, "Mirnavo");
        // The engine's own words for a file that is no module: each names the magic number that
        // a WebAssembly module starts with.
        assert.match(box.text, /magic|\\0asm/i, "the box says why");
        assert.deepEqual(
          await page.evaluate(() => {
            const form = document.getElementById("Form1");
            return { inert: form.inert, ready: "ready" in form.dataset };
          }),
          { inert: true, ready: false },
        );
        await page.close();
      } finally {
        await own.stop();
        rmSync(site, { recursive: true, force: true });
      }
    });

    test("after one visit the page loads and calculates with the server gone", async () => {
      const own = await serve();
      const page = await open(browser, own.url);
      await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null, WAIT);
      await own.stop();
      assert.equal(await page.evaluate(() => fetch("not-in-the-site").then(() => "answered", () => "offline")), "offline");
      await page.reload();
      await ready(page);
      assert.deepEqual(await texts(page), ZEROS);
      await typeExample(page);
      assert.deepEqual(await waitForTexts(page, ROW1), ROW1);
      await page.close();
    });
  });

  if (name === "webkit") {
    // Debian's default where no locale was chosen: WebKitGTK reports the language "C".
    describe("webkit under the locale C.UTF-8", () => {
      const session = serveAndLaunch(name, { locale: "C.UTF-8" });
      test("the example typed gives its results", async () => {
        const page = await open(session.browser, session.server.url);
        assert.deepEqual(await page.evaluate(() => [navigator.language, navigator.languages]), ["C", ["C"]]);
        await typeExample(page, { bothRows: true });
        assert.deepEqual(await waitForTexts(page, BOTH_ROWS), BOTH_ROWS);
        await page.close();
      });
    });
  }

  // WebKitGTK takes its language from the process's locale, and Debian generates no de_DE.
  describe(`${name} with the language de-DE`, { skip: name === "webkit" && "no de_DE locale for WebKitGTK" }, () => {
    let browser;
    let server;
    before(async () => {
      server = await serve();
      browser = await launch(name, { language: "de-DE" });
    });
    after(async () => {
      await browser?.close();
      await server?.stop();
    });
    // Whatever the page's content security policy refused fails the test that caused it.
    afterEach(() => assert.deepEqual(takeViolations(), []));

    test("results carry the decimal comma", async () => {
      const page = await open(browser, server.url);
      assert.equal(await page.evaluate(() => navigator.language), "de-DE");
      await typeExample(page, { bothRows: true });
      assert.deepEqual(await waitForTexts(page, BOTH_ROWS_COMMA), BOTH_ROWS_COMMA);
      await page.close();
    });

    // Each number format the page sets up, counted.
    const countNumberFormats = () => {
      window.numberFormatsMade = 0;
      Intl.NumberFormat = new Proxy(Intl.NumberFormat, {
        construct(target, args) {
          ++window.numberFormatsMade;
          return Reflect.construct(target, args);
        },
        apply(target, self, args) {
          ++window.numberFormatsMade;
          return Reflect.apply(target, self, args);
        },
      });
    };

    test("the separators are read once, while the page starts, not at each change", async () => {
      const page = await open(browser, server.url, { init: countNumberFormats });
      assert.equal(await page.evaluate(() => window.numberFormatsMade), 1);
      await typeExample(page, { bothRows: true });
      assert.deepEqual(await waitForTexts(page, BOTH_ROWS_COMMA), BOTH_ROWS_COMMA);
      assert.equal(await page.evaluate(() => window.numberFormatsMade), 1);
      await page.close();
    });
  });
}
