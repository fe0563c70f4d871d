// Measures, on loopback, the time from navigation to the first frame the
// player can touch: for a first visit the consent screen's accept button, for
// a returning player the main screen's Start button, each the moment the game
// answers where a finger should go. Not a test: prints the medians of a few
// loads (node tests/web/measure-start.mjs).

import { servePage, launch, PHONE, Finger, aim, waitForStart } from "./browser.mjs";

const LOADS = 5;
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

// performance.now() when the aim first answers, polled every animation frame inside the page.
const whenAimable = (page, what) => page.evaluate((target) => new Promise((resolve) => {
  const poll = () => {
    let answer = null;
    try { answer = window.furnish.aim(target); } catch { /* the runtime is not up yet */ }
    if (answer && answer.error === undefined) resolve(performance.now());
    else requestAnimationFrame(poll);
  };
  poll();
}), what);

const server = await servePage();
const browser = await launch();
const first = [];
const returning = [];
for (let load = 0; load < LOADS; ++load) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.furnish && window.Module && window.Module.calledRun);
  first.push(await whenAimable(page, "widget:Entry:Canvas/ConsentScreen/AcceptButton"));
  const finger = await Finger.on(page);
  await finger.tap(await aim(page, "widget:Entry:Canvas/ConsentScreen/AcceptButton"));
  await aim(page, "start");
  await page.reload();
  await page.waitForFunction(() => window.furnish && window.Module && window.Module.calledRun);
  returning.push(await whenAimable(page, "start"));
  await waitForStart(page);
  await context.close();
}
console.log(`first visit, consent screen touchable: median ${median(first).toFixed(0)} ms of ${first.map((t) => t.toFixed(0)).join(", ")}`);
console.log(`returning player, Start touchable: median ${median(returning).toFixed(0)} ms of ${returning.map((t) => t.toFixed(0)).join(", ")}`);
await browser.close();
await server.close();
