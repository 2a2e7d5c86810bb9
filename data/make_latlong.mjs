#!/usr/bin/env node
// Makes LATLONG.DAT, the coastline points station-setup draws its world map from,
// from the Natural Earth land outlines (public domain) carried by the npm package
// world-atlas as TopoJSON.
//
//   npm install --prefix TMPDIR world-atlas topojson-client
//   node data/make_latlong.mjs TMPDIR 50m > data/LATLONG.DAT
//
// Each line is "lat,long": latitude in degrees (north positive) and west longitude in
// degrees 0 to 360 (360 is never written: Greenwich is 0), two decimals, CR LF line
// ends. Every outline is densified so that successive points lie about one map pixel
// apart on the 640x200 map: at most 0.55 degrees of longitude (0.96 columns at 1.7444
// columns a degree) and at most 0.9 map rows of latitude, where the map's row scale is
// (110 + 2|lat|) / 200 rows a degree. The points are plotted one pixel each, so rings
// need not be split where they cross the map's cut. A point that would light the same
// pixel as the one before it on every map centre is left out.

import { createRequire } from "node:module";
import path from "node:path";

const [modulesDir, scale = "110m"] = process.argv.slice(2);
if (!modulesDir || !["110m", "50m"].includes(scale)) {
  process.stderr.write("usage: node make_latlong.mjs NPM_PREFIX_DIR [110m|50m] > LATLONG.DAT\n");
  process.exit(2);
}
const require = createRequire(path.resolve(modulesDir, "package.json"));
const topojson = require("topojson-client");
const land = require(`world-atlas/land-${scale}.json`);

const kMaxLongStep = 0.55;  // degrees of longitude between successive points
const kMaxRowStep = 0.9;    // map rows between successive points

// The map row of a latitude before rounding (3 at the North Pole, 93 at the equator).
const mapRow = (lat) => (180 - (110 * lat + lat * Math.abs(lat)) / 100) * 0.5 + 3;

// East longitude (-180..180) to west longitude 0..360, Greenwich as 0 rather than 360.
const westLong = (east) => {
  const w = (((360 - east) % 360) + 360) % 360;
  return w >= 359.995 ? 0 : w;
};

// A point as written: two decimals, no "-0.00".
const fixed2 = (v) => {
  const s = v.toFixed(2);
  return s === "-0.00" ? "0.00" : s;
};

// The artificial edges of the land polygons, along the antimeridian and along the South
// Pole's parallel (where Antarctica's outline is closed), are not coast.
const onCut = (a, b) =>
  (Math.abs(a[0]) > 179.99 && Math.abs(b[0]) > 179.99) || (a[1] < -89.99 && b[1] < -89.99);

// Every arc of the land once (shared borders of polygons would be drawn twice otherwise).
const mesh = topojson.mesh(land, land.objects.land);

// The pixel a written point lands on, for each of the four map centres (bases 320/948,
// 477/1105, 634/634, 163/791; cuts at 180, 270, 360, 90 west). A point that lands where
// the one before it did on all four maps adds nothing and is left out.
const kMaps = [[180, 320, 948], [270, 477, 1105], [360, 634, 634], [90, 163, 791]];
const roundHalfAway = (v) => Math.sign(v) * Math.round(Math.abs(v));
const pixelKey = (lat, west) =>
  [roundHalfAway(mapRow(lat) - 3) + 3,
   ...kMaps.map(([cut, low, high]) => roundHalfAway((west <= cut ? low : high) - 1.7444 * west))]
      .join(" ");

const lines = [];
let lastKey = "";
const emit = (lon, lat) => {
  if (lat < -89.99) return;  // the pole itself is no coast
  const latText = fixed2(lat);
  const westText = fixed2(westLong(lon));
  const key = pixelKey(Number(latText), Number(westText));
  if (key !== lastKey) lines.push(`${latText},${westText}`);
  lastKey = key;
};

for (const arc of mesh.coordinates) {
  for (let i = 0; i < arc.length; ++i) {
    const [lon, lat] = arc[i];
    if (i === 0 || (i > 0 && onCut(arc[i - 1], arc[i]))) {
      emit(lon, lat);
      continue;
    }
    const [lon0, lat0] = arc[i - 1];
    // The short way round: a step from 179.9 E to -179.9 E is 0.2 degrees, not 359.8.
    let dLon = lon - lon0;
    if (dLon > 180) dLon -= 360;
    if (dLon < -180) dLon += 360;
    const dRow = mapRow(lat) - mapRow(lat0);
    const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dLon) / kMaxLongStep,
                                                 Math.abs(dRow) / kMaxRowStep)));
    for (let k = 1; k <= steps; ++k) {
      const f = k / steps;
      let l = lon0 + dLon * f;
      if (l > 180) l -= 360;
      if (l < -180) l += 360;
      emit(l, lat0 + (lat - lat0) * f);
    }
  }
}

// station-setup never draws the last pair of the file: repeat the last point so that
// every point of the coast is drawn.
if (lines.length > 0) lines.push(lines[lines.length - 1]);

process.stdout.write(lines.map((l) => l + "\r\n").join(""));
process.stderr.write(`${lines.length} points from land-${scale}\n`);
