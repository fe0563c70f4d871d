// The web build in a phone's browser: level 1 played by touch alone through
// the page, the progress kept over a reload, the test ad after level 3, the
// canvas through a rotation, the loading bar, the main screen against its
// golden picture, the mouse on a desktop browser, the analytics events kept
// over a closed tab while the services refuse them, and the page's answers to a
// browser without storage or without WebGL 2.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { servePage, launch, openPage, waitForStart, PHONE, Finger, aim, trace, waitForTrace, nextFrame,
         GOLDEN_DIR } from "./browser.mjs";
import { expectLikeGolden } from "./pictures.mjs";
import { Collectors, eventKey } from "./collectors.mjs";

let server;
let browser;
const collectors = new Collectors();
before(async () => {
  server = await servePage({ post: collectors.post });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const events = (lines, name) => lines.filter((line) => line.event === name);
const shown = (type) => (lines) => events(lines, "screen_shown").some((line) => line.type === type);

// A first start asks for consent; a tap on accept hands over to the game's main screen.
async function acceptConsent(page, finger) {
  await finger.tap(await aim(page, "widget:Entry:Canvas/ConsentScreen/AcceptButton"));
  await waitForTrace(page, "the main screen", shown("Main"));
}

// Drops the item the finger holds on the spot the game's own placement search picks.
async function placeHeldItem(page, finger) {
  const spot = await aim(page, "spot");
  if (spot.approach) {
    await finger.slide(spot.approach, 10);
    await nextFrame(page, 2);
    await finger.move(spot);
  } else {
    await finger.slide(spot, 12);
  }
  await nextFrame(page, 2);
  await finger.up();
}

// The game lifts a held item above the finger so the finger does not hide it: 150 of 2560 screen
// heights, which on an 844 CSS pixel tall canvas is about 49 CSS pixels. Where the item sits
// snaps to the room's cells, so its centre may be off by part of a cell.
const FINGER_LIFT = (150 / 2560) * 844;
const CELL_SLACK = 15;

// Taps the box, lifts the item that comes out and puts it down; resolves once the game placed it.
async function unpackOneItem(page, finger) {
  const before = (await trace(page)).length;
  await finger.tap(await aim(page, "box"));
  await waitForTrace(page, "the box to open", (lines) => events(lines.slice(before), "box_opened").length > 0);
  const press = await aim(page, "item");
  await finger.down(press);
  const lifted = await waitForTrace(page, "the item to be lifted",
                                    (lines) => events(lines.slice(before), "item_lifted")[0]);
  const held = await aim(page, `object:${lifted.item}`);
  assert.ok(Math.abs(held.x - press.x) <= CELL_SLACK && Math.abs(press.y - held.y - FINGER_LIFT) <= CELL_SLACK,
            `${lifted.item} is held at ${JSON.stringify(held)} for a finger at ${JSON.stringify(press)}`);
  await placeHeldItem(page, finger);
  const outcome = await waitForTrace(page, "the item to land", (lines) =>
    lines.slice(before).find((line) => line.event === "item_placed" || line.event === "item_returned"));
  assert.equal(outcome.event, "item_placed", `${lifted.item} was sent back from ${JSON.stringify(outcome.position)}`);
}

// Unpacks every item of the level on screen and taps Ready; resolves once the result screen shows.
async function playToResult(page, finger) {
  const before = (await trace(page)).length;
  for (let items = 0; events((await trace(page)).slice(before), "ready_shown").length === 0; ++items) {
    assert.ok(items < 20, "the level never showed Ready");
    await unpackOneItem(page, finger);
    await nextFrame(page, 2);
  }
  await finger.tap(await aim(page, "ready"));
  await waitForTrace(page, "the result screen", (lines) => shown("Result")(lines.slice(before)));
}

// The canvas's drawing buffer and its place in the page.
const canvasBox = (page) => page.evaluate(() => {
  const element = document.getElementById("canvas");
  const box = element.getBoundingClientRect();
  return { width: element.width, height: element.height, left: box.left, cssWidth: box.width, cssHeight: box.height };
});

test("level 1 is played to the result screen by touch, and a reload finds level 2", async () => {
  const context = await browser.newContext(PHONE);
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  const start = await waitForStart(page);
  assert.equal(start.state, "ready", start.message);

  // The canvas fills the portrait screen at the device's pixel ratio.
  assert.deepEqual(await canvasBox(page), { width: 1170, height: 2532, left: 0, cssWidth: 390, cssHeight: 844 });

  const finger = await Finger.on(page);
  await acceptConsent(page, finger);
  assert.ok(events(await trace(page), "level_built").some((line) => line.level === 1));
  await finger.tap(await aim(page, "start"));
  await waitForTrace(page, "the game screen", shown("Game"));
  await playToResult(page, finger);
  await finger.tap(await aim(page, "continue"));
  await waitForTrace(page, "level 2", (lines) => events(lines, "level_built").some((line) => line.level === 2));

  // Each touch reached the game once, as a press and a release where the finger was (in buffer
  // pixels from the lower left): no emulated mouse event beside it.
  const received = (await trace(page))
    .filter((line) => line.event === "pointer" && line.kind !== "move")
    .map((line) => ({ kind: line.kind, source: line.source, position: line.position }));
  const sent = finger.touches.map((touch) => ({ kind: touch.kind, source: "canvas",
                                                position: [touch.x * 3, (844 - touch.y) * 3] }));
  assert.deepEqual(received, sent);

  // Consent and the level both come back from the browser's storage.
  await page.reload();
  assert.equal((await waitForStart(page)).state, "ready");
  await waitForTrace(page, "the main screen", shown("Main"));
  const built = events(await trace(page), "level_built");
  assert.equal(built[0]?.level, 2, `after a reload the game built ${JSON.stringify(built[0])}`);
  assert.deepEqual(problems, []);
  await context.close();
});

test("the interstitial test ad after level 3's result closes by touch, and every analytics service hears of it",
     async () => {
  const context = await browser.newContext(PHONE);
  // A player who has finished two levels: the interstitial's first level is the third.
  await context.addInitScript(() => localStorage.setItem("furnish/current_level_key", "i:2"));
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  const finger = await Finger.on(page);
  await acceptConsent(page, finger);
  await finger.tap(await aim(page, "start"));
  await waitForTrace(page, "the game screen", shown("Game"));
  await playToResult(page, finger);
  await finger.tap(await aim(page, "continue"));
  await waitForTrace(page, "the test ad", (lines) => lines.some((line) => line.event === "ad_overlay" &&
                                                                   line.shown === "interstitial"));
  await page.waitForTimeout(300);
  await expectLikeGolden(browser, await page.screenshot({ scale: "css" }), path.join(GOLDEN_DIR, "interstitial.png"));
  await finger.tap(await aim(page, "widget:AdOverlay/InterstitialPanel/CloseButton"));
  await waitForTrace(page, "the test ad to close", (lines) => lines.some((line) => line.event === "ad_overlay" &&
                                                                            line.closed === "interstitial"));
  const lines = await trace(page);
  const sinks = events(lines, "analytics").filter((line) => line.name === "Interstitial_show").map((line) => line.sink);
  assert.deepEqual(sinks.sort(), ["amplitude", "appsflyer", "engine"]);
  assert.ok(events(lines, "level_built").some((line) => line.level === 3));
  assert.deepEqual(problems, []);
  await context.close();
});

// The analytics queue as the page's localStorage holds it: each event's key, by service.
const storedQueue = (page) => page.evaluate(() => {
  const index = localStorage.getItem("furnish-analytics/index");
  if (!index) return [];
  return index.split(" ").slice(2).map((id) => {
    const text = localStorage.getItem(`furnish-analytics/e${id}`);
    const newline = text.indexOf("\n");
    return { service: text.slice(0, newline), payload: text.slice(newline + 1) };
  });
});

test("analytics events the services refused outlive the closed tab and arrive once each on the next visit, and " +
     "a foreign queue item is set aside", async () => {
  const context = await browser.newContext(PHONE);
  const settings = collectors.settings(server.url.replace(/\/$/, ""));
  await context.addInitScript(({ settings }) => {
    window.furnishSettings = settings;
    // Only the first visit finds the foreign index and a stray item; the next must find the game's own.
    if (!localStorage.getItem("test/seeded")) {
      localStorage.setItem("test/seeded", "1");
      localStorage.setItem("furnish-analytics/index", "{not a queue}");
      localStorage.setItem("furnish-analytics/e1", "junk");
    }
  }, { settings });
  const { page, problems, warnings } = await openPage(context);
  collectors.refusing = true;
  const requestsBefore = collectors.received.length;
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  assert.equal(warnings.filter((text) => text.includes("is not a queue index")).length, 1);
  const finger = await Finger.on(page);
  await acceptConsent(page, finger);
  await finger.tap(await aim(page, "start"));
  await waitForTrace(page, "the game screen", shown("Game"));

  // Every service has been asked and has refused; what was recorded waits in localStorage.
  const refusedServices = () => new Set(collectors.received.slice(requestsBefore).map((request) => request.service));
  await waitForTrace(page, "a refused upload at every service", () => refusedServices().size === 3);
  await nextFrame(page, 2);
  const stored = await storedQueue(page);
  for (const service of ["product", "attribution", "collector"]) {
    assert.ok(stored.some((event) => event.service === service && event.payload.includes("Level_start")),
              `no Level_start for ${service} is stored`);
  }
  const queued = stored.map((event) => eventKey(event.service, event.payload));
  const refused = collectors.received.slice(requestsBefore).flatMap((request) => request.keys);
  assert.deepEqual(refused.filter((key) => !queued.includes(key)), [], "a refused event left the stored queue");

  // The tab closes before anything got through (so no answer is lost); the next visit sends it all.
  await page.close();
  collectors.refusing = false;
  const again = await openPage(context);
  await again.page.goto(server.url + "?trace");
  assert.equal((await waitForStart(again.page)).state, "ready");
  const missing = () => queued.filter((key) => !collectors.delivered().includes(key));
  await waitForTrace(again.page, "the events of the last visit", () => missing().length === 0);
  await nextFrame(again.page, 30);
  const delivered = collectors.delivered();
  const twice = delivered.filter((key, index) => delivered.indexOf(key) !== index);
  assert.deepEqual(twice, [], "an event arrived twice");
  const left = (await storedQueue(again.page)).map((event) => eventKey(event.service, event.payload));
  assert.deepEqual(left.filter((key) => queued.includes(key)), [], "delivered events are still stored");
  // The browser itself reports each refused request as a console error.
  assert.deepEqual(problems.filter((text) => !text.includes("status of 500")), []);
  assert.deepEqual(again.problems, []);
  await context.close();
});

test("the canvas follows the phone turned to landscape and back, and touches still land", async () => {
  const context = await browser.newContext(PHONE);
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  const finger = await Finger.on(page);

  // Landscape shows the portrait game in the middle, as tall as the screen.
  await page.setViewportSize({ width: 844, height: 390 });
  await nextFrame(page, 3);
  const turned = await canvasBox(page);
  assert.equal(turned.cssHeight, 390);
  assert.deepEqual([turned.width, turned.height], [Math.round(turned.cssWidth * 3), 1170]);
  const accept = await aim(page, "widget:Entry:Canvas/ConsentScreen/AcceptButton");
  await finger.tap({ x: turned.left + accept.x, y: accept.y });
  await waitForTrace(page, "the main screen", shown("Main"));

  await page.setViewportSize({ width: 390, height: 844 });
  await nextFrame(page, 3);
  assert.deepEqual(await canvasBox(page), { width: 1170, height: 2532, left: 0, cssWidth: 390, cssHeight: 844 });
  await finger.tap(await aim(page, "start"));
  await waitForTrace(page, "the game screen", shown("Game"));
  assert.deepEqual(problems, []);
  await context.close();
});

test("the loading bar fills while the files arrive and goes once the game shows", async () => {
  const context = await browser.newContext(PHONE);
  // Every width the bar takes, noted as the page runs.
  await context.addInitScript(() => {
    window.barWidths = [];
    const note = () => {
      const fill = document.getElementById("fill");
      const width = fill ? fill.style.width : "";
      if (width && width !== window.barWidths.at(-1)) window.barWidths.push(width);
      if (document.body?.dataset.state !== "ready") requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  });
  const { page, problems } = await openPage(context);
  // A slow line, so the packed content takes a good part of a second to arrive.
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 2 << 20,
                                                      uploadThroughput: -1 });
  await page.goto(server.url);
  assert.equal((await waitForStart(page)).state, "ready");
  const widths = (await page.evaluate(() => window.barWidths)).map((width) => parseFloat(width));
  assert.ok(widths.some((width) => width > 0 && width < 100), `the bar went ${widths.join(" ")}`);
  assert.deepEqual(widths, [...widths].sort((a, b) => a - b), `the bar went back: ${widths.join(" ")}`);
  assert.equal(widths.at(-1), 100);
  assert.equal(await page.isVisible("#cover"), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test("the main screen looks like its golden picture", async () => {
  const context = await browser.newContext(PHONE);
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  await acceptConsent(page, await Finger.on(page));
  // The screen's own animations have settled after a second.
  await page.waitForTimeout(1000);
  const picture = await page.screenshot({ scale: "css" });
  await expectLikeGolden(browser, picture, path.join(GOLDEN_DIR, "main-screen.png"));
  assert.deepEqual(problems, []);
  await context.close();
});

test("a desktop browser plays with the mouse", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  // A landscape window shows the portrait game in the middle, as tall as the window.
  const box = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().toJSON());
  assert.equal(box.height, 800);
  assert.equal(box.width, 450);
  const click = async (what) => {
    const point = await aim(page, what);
    await page.mouse.click(box.x + point.x, point.y);
  };
  await click("widget:Entry:Canvas/ConsentScreen/AcceptButton");
  await waitForTrace(page, "the main screen", shown("Main"));
  await click("start");
  await waitForTrace(page, "the game screen", shown("Game"));
  assert.deepEqual(problems, []);
  await context.close();
});

test("a browser that refuses storage still runs the game, and its store and analytics queue each say so once", async () => {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(() => {
    Object.defineProperty(window, "localStorage", {
      get() { throw new DOMException("storage is disabled", "SecurityError"); },
    });
  });
  const { page, problems, warnings } = await openPage(context);
  await page.goto(server.url + "?trace");
  assert.equal((await waitForStart(page)).state, "ready");
  const finger = await Finger.on(page);
  await acceptConsent(page, finger);
  await finger.tap(await aim(page, "start"));
  await waitForTrace(page, "the game screen", shown("Game"));
  assert.equal(warnings.filter((text) => text.includes("refuses local storage")).length, 1);
  assert.equal(warnings.filter((text) => text.includes("analytics queue: no local storage")).length, 1);
  assert.deepEqual(problems, []);
  await context.close();
});

test("a browser without WebGL 2 gets a message and downloads nothing more", async () => {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(() => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : original.call(this, kind, ...rest);
    };
  });
  const { page } = await openPage(context);
  const asked = server.requests.length;
  await page.goto(server.url);
  const start = await waitForStart(page);
  assert.equal(start.state, "error");
  assert.match(start.message, /needs WebGL 2/);
  assert.ok(await page.isVisible("#message"));
  assert.deepEqual(server.requests.slice(asked), ["/"]);
  await context.close();
});
