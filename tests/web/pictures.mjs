// Tolerant picture comparison for the golden images: two PNGs match when at
// most `share` of their pixels differ by more than `tolerance` in any channel
// (the page's text and edges move by a pixel between chromium builds). The
// browser decodes both, so no image library is needed.

import { existsSync } from "node:fs";
import { readFile, writeFile, mkdir } from "node:fs/promises";
import path from "node:path";

// Compares `actual` (PNG bytes) with the golden file; FURNISH_UPDATE_GOLDEN=1 writes it instead.
// Resolves to { differing, total, width, height } or throws when the pictures do not match.
export async function expectLikeGolden(browser, actual, goldenFile, { tolerance = 24, share = 0.01 } = {}) {
  if (process.env.FURNISH_UPDATE_GOLDEN === "1" || !existsSync(goldenFile)) {
    if (process.env.CI && !existsSync(goldenFile)) throw new Error(`missing golden picture ${goldenFile}`);
    await mkdir(path.dirname(goldenFile), { recursive: true });
    await writeFile(goldenFile, actual);
    return { updated: true };
  }
  const golden = await readFile(goldenFile);
  const page = await browser.newPage();
  try {
    const result = await page.evaluate(async ([a, b, limit]) => {
      const decode = async (base64) => {
        const image = new Image();
        image.src = "data:image/png;base64," + base64;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const [left, right] = [await decode(a), await decode(b)];
      if (left.width !== right.width || left.height !== right.height) {
        return { size: `${left.width}x${left.height} against ${right.width}x${right.height}` };
      }
      let differing = 0;
      for (let i = 0; i < left.data.length; i += 4) {
        for (let c = 0; c < 3; ++c) {
          if (Math.abs(left.data[i + c] - right.data[i + c]) > limit) { ++differing; break; }
        }
      }
      return { differing, total: left.width * left.height, width: left.width, height: left.height };
    }, [actual.toString("base64"), golden.toString("base64"), tolerance]);
    if (result.size) throw new Error(`picture size ${result.size} (golden ${goldenFile})`);
    if (result.differing > share * result.total) {
      const kept = goldenFile.replace(/\.png$/, ".actual.png");
      await writeFile(kept, actual);
      throw new Error(`${result.differing} of ${result.total} pixels differ from ${goldenFile} (see ${kept})`);
    }
    return result;
  } finally {
    await page.close();
  }
}
