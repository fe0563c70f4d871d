// The web build in a phone's browser: level 1 played by touch alone through
// the page, the progress kept over a reload, the main screen against its
// golden picture, the mouse on a desktop browser, and the page's answers to a
// browser without storage or without WebGL 2.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { servePage, launch, openPage, waitForStart, PHONE, Finger, aim, trace, waitForTrace, nextFrame,
         GOLDEN_DIR } from "./browser.mjs";
import { expectLikeGolden } from "./pictures.mjs";

let server;
let browser;
before(async () => {
  server = await servePage();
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

// Taps the box, lifts the item that comes out and puts it down; resolves once the game placed it.
async function unpackOneItem(page, finger) {
  const before = (await trace(page)).length;
  await finger.tap(await aim(page, "box"));
  await waitForTrace(page, "the box to open", (lines) => events(lines.slice(before), "box_opened").length > 0);
  await finger.down(await aim(page, "item"));
  const lifted = await waitForTrace(page, "the item to be lifted",
                                    (lines) => events(lines.slice(before), "item_lifted")[0]);
  await placeHeldItem(page, finger);
  const outcome = await waitForTrace(page, "the item to land", (lines) =>
    lines.slice(before).find((line) => line.event === "item_placed" || line.event === "item_returned"));
  assert.equal(outcome.event, "item_placed", `${lifted.item} was sent back from ${JSON.stringify(outcome.position)}`);
}

test("level 1 is played to the result screen by touch, and a reload finds level 2", async () => {
  const context = await browser.newContext(PHONE);
  const { page, problems } = await openPage(context);
  await page.goto(server.url + "?trace");
  const start = await waitForStart(page);
  assert.equal(start.state, "ready", start.message);

  // The canvas fills the portrait screen at the device's pixel ratio.
  const canvas = await page.evaluate(() => {
    const element = document.getElementById("canvas");
    const box = element.getBoundingClientRect();
    return { width: element.width, height: element.height, cssWidth: box.width, cssHeight: box.height };
  });
  assert.deepEqual(canvas, { width: 1170, height: 2532, cssWidth: 390, cssHeight: 844 });

  const finger = await Finger.on(page);
  await acceptConsent(page, finger);
  let touches = 1;
  assert.ok(events(await trace(page), "level_built").some((line) => line.level === 1));
  await finger.tap(await aim(page, "start"));
  ++touches;
  await waitForTrace(page, "the game screen", shown("Game"));

  let items = 0;
  while (events(await trace(page), "ready_shown").length === 0) {
    assert.ok(items < 20, "the level never showed Ready");
    await unpackOneItem(page, finger);
    touches += 2;
    ++items;
    await nextFrame(page, 2);
  }
  await finger.tap(await aim(page, "ready"));
  ++touches;
  await waitForTrace(page, "the result screen", shown("Result"));
  await finger.tap(await aim(page, "continue"));
  ++touches;
  await waitForTrace(page, "level 2", (lines) => events(lines, "level_built").some((line) => line.level === 2));

  // Each touch reached the game as exactly one press: no emulated mouse press beside it.
  const presses = (await trace(page)).filter((line) => line.event === "pointer" && line.kind === "press");
  assert.equal(presses.length, touches);
  assert.ok(presses.every((line) => line.source === "canvas"));

  // Consent and the level both come back from the browser's storage.
  await page.reload();
  assert.equal((await waitForStart(page)).state, "ready");
  await waitForTrace(page, "the main screen", shown("Main"));
  const built = events(await trace(page), "level_built");
  assert.equal(built[0]?.level, 2, `after a reload the game built ${JSON.stringify(built[0])}`);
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

test("a browser that refuses storage still runs the game, and says so once", async () => {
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
