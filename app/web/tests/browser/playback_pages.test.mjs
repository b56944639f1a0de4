// The web playback page in Debian's headless chromium, driven by playwright-core, against the web
// harness playing a day of ten stills (10 December 2026) that the test writes with ffmpeg.
// Environment: WEB_HARNESS (the harness program), SCREENSHOT_DIR (where pictures for a human look go).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { startHarness, stopHarness } from "./web_harness.mjs";

const { chromium } = await import("playwright-core").catch(() => {
  throw new Error("playwright-core is missing: scripts/deps installs it from package-lock.json (npm ci)");
});

const kWait = 20000;
const kTimes = ["071500", "083010", "091200", "104545", "120000", "131530", "144000", "153020", "170500", "184510"];
const shown = (time) => `${time.substr(0, 2)}:${time.substr(2, 2)}:${time.substr(4, 2)}`;
const screenshots = process.env.SCREENSHOT_DIR || "browser-screenshots";
mkdirSync(screenshots, { recursive: true });

// Ten stills, each its own colour, in Stills/261210.
function writeDay(root) {
  const day = path.join(root, "Stills", "261210");
  mkdirSync(day, { recursive: true });
  kTimes.forEach((time, i) => {
    execFileSync("ffmpeg", ["-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            `color=c=0x${(i * 0x181818 + 0x102030).toString(16).padStart(6, "0")}:size=352x288`,
                            "-frames:v", "1", path.join(day, `261210${time}0.jpg`)]);
  });
}

async function waitForShown(page, time) {
  await page.waitForFunction((t) => document.getElementById("stilltime").textContent === t, shown(time),
                             { timeout: kWait });
}

// A digest of the pixels an image element shows; null while it is loading.
async function pixelsOf(page, selector) {
  return page.$eval(selector, (picture) => {
    if (!picture.complete || picture.naturalWidth === 0) return null;
    const canvas = document.createElement("canvas");
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const data = context.getImageData(0, 0, 1, 1).data;
    return `${data[0]},${data[1]},${data[2]}`;
  });
}

describe("web playback page", () => {
  const env = {};
  before(async () => {
    env.root = mkdtempSync(path.join(os.tmpdir(), "vorlane-playback-"));
    writeDay(env.root);
    env.harness = await startHarness(["--port", "0", "--stills", path.join(env.root, "Stills") + "/"]);
    env.browser = await chromium.launch({
      executablePath: "/usr/bin/chromium",
      headless: true,
      args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
    env.context = await env.browser.newContext({ viewport: { width: 900, height: 860 } });
  });
  after(async () => {
    if (env.browser) await env.browser.close();
    await stopHarness(env.harness);
    if (env.root) rmSync(env.root, { recursive: true, force: true });
  });

  test("the stream viewer steps, plays both ways, jumps and shows information", async () => {
    const page = await env.context.newPage();
    await page.goto(`${env.harness.base}/playback/index.htm?date=2026-12-10`);
    await waitForShown(page, kTimes[0]);
    await page.selectOption("#speed", { index: 1 });
    await waitForShown(page, kTimes[0]);
    const seen = [];
    await page.exposeFunction("recordShown", (text) => seen.push(text));
    // Parts that come in one read are shown in one task, so the observer takes every time the page
    // wrote (each a new text node) from the records, not the one left on the page.
    await page.evaluate(() => {
      new MutationObserver((records) => {
        for (const record of records) for (const node of record.addedNodes) window.recordShown(node.textContent);
      }).observe(document.getElementById("stilltime"), { childList: true });
    });
    await page.click("#playforwards");
    await waitForShown(page, kTimes[9]);
    // The still the speed change re-sent may still show up first.
    assert.deepEqual([...new Set(seen)].filter((time) => time !== shown(kTimes[0])), kTimes.slice(1).map(shown));
    await page.click("#playbackwards");
    await waitForShown(page, kTimes[0]);
    // Play may still be about to find the start; once past it, "next" shows the first still again, and
    // finding it also ends in a keep-alive part. Every part sent after an action carries that action's
    // release key, so the page keeps the types of the parts that answer its latest action. Once "stop"
    // is answered nothing moves on its own, and "first" leaves the first still shown, not past the start.
    await page.evaluate(() => {
      window.answers = [];
      const pageHandler = window.notifyPartHeaders;
      window.notifyPartHeaders = (lines) => {
        if (lines.includes(`Frame-Control: ${window.releaseKey}`)) {
          window.answers.push(lines.find((line) => line.startsWith("Frame-Type: ")));
        }
        pageHandler(lines);
      };
    });
    const waitForAnswer = (type) => page.waitForFunction((t) => window.answers.includes(`Frame-Type: ${t}`), type,
                                                         { timeout: kWait });
    await page.click("#stopplaying");
    await waitForAnswer("Empty");
    await page.evaluate(() => { window.answers = []; });
    await page.click("#firststill");
    await waitForAnswer("Image");
    await waitForShown(page, kTimes[0]);
    await page.click("#nextstill");
    await waitForShown(page, kTimes[1]);
    await page.click("#previousstill");
    await waitForShown(page, kTimes[0]);
    await page.fill("#hour", "12");
    await page.fill("#minute", "00");
    await page.click("#goto");
    await waitForShown(page, kTimes[4]);
    // x = 302 is minute (302 - 2) * 1440 / 480 = 900, 15:00: the next still is at 15:30:20.
    await page.click("#timeline", { position: { x: 302, y: 8 } });
    await waitForShown(page, kTimes[7]);
    await page.screenshot({ path: path.join(screenshots, "web-playback.png") });
    const [info] = await Promise.all([page.waitForEvent("popup"), page.click("#infobutton")]);
    await info.waitForLoadState();
    assert.match(await info.textContent("#imagetime"), /Time: 15:30/);
    await info.screenshot({ path: path.join(screenshots, "web-playback-info.png") });
  });

  test("script mode steps the picture", async () => {
    const page = await env.context.newPage();
    await page.goto(`${env.harness.base}/playback/index.htm?date=2026-12-10&disablejava=1`);
    await page.waitForFunction(() => document.getElementById("scriptpicture")?.complete &&
                                     document.getElementById("scriptpicture").naturalWidth === 352,
                               null, { timeout: kWait });
    const first = await pixelsOf(page, "#scriptpicture");
    await page.click("#nextstill");
    await page.waitForFunction((f) => {
      const picture = document.getElementById("scriptpicture");
      if (!picture.complete || picture.naturalWidth === 0) return false;
      const canvas = document.createElement("canvas");
      canvas.width = 1;
      canvas.height = 1;
      canvas.getContext("2d").drawImage(picture, 0, 0);
      const d = canvas.getContext("2d").getImageData(0, 0, 1, 1).data;
      return `${d[0]},${d[1]},${d[2]}` !== f;
    }, first, { timeout: kWait });
    assert.notEqual(await pixelsOf(page, "#scriptpicture"), first);
  });
});
