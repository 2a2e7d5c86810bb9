// The overlay as the PC carries it (never in the picture or the dumps), its colours
// (never the map's) and the placing of names (never over one another).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "screen/label_layout.h"
#include "screen/overlay.h"
#include "screen/overlay_colors.h"
#include "screen/pc.h"

namespace {

using namespace screen;

// Builds the same overlay on each call, so a test can compare a stored one with a fresh Sample().
// The digest test below indexes into it: it needs markers 1 and 2, a path whose first run has a
// second point, and a sky that is left unset.
Overlay Sample() {
  Overlay o;
  o.shown = true;
  o.markers = {{OverlayMarker::Kind::Station, {320, 58}, "G0ABC", 0},
               {OverlayMarker::Kind::Chosen, {100.5f, 40}, "AO7", 0},
               {OverlayMarker::Kind::Satellite, {500, 150}, "ISS", 1}};
  o.paths = {{OverlayPath::Kind::Footprint, 0, {{{90, 30}, {110, 30}, {110, 50}}}}};
  o.night.Set(10, 20);
  o.keys = "L names";
  return o;
}

TEST(Overlay, IsNoPartOfThePictureTheMarksOrTheDumps) {
  Pc pc;
  pc.SetGraphicsMode();
  pc.Out(kColorSelectPort, 2);
  VideoBuffer map{};
  // Some pattern on the screen, with a circle and text after it, so that the comparisons below are
  // not between blank pictures.
  map[100] = 0x5A;
  pc.LoadVideo(map);
  pc.Circle(320, 58, 2);
  pc.Locate(25, 1);
  pc.Print("AO7");
  // Copies taken by value before SetOverlay. References would follow the screen and compare it
  // with itself.
  const VideoBuffer video = pc.videoBuffer(), marks = pc.markPlane();
  const std::string text = pc.TextDump(), pbm = pc.PbmDump();
  pc.SetOverlay(Sample());
  // Shows first that the overlay has arrived. Without this the checks that follow would also pass
  // if SetOverlay did nothing.
  EXPECT_EQ(pc.overlay(), Sample());
  EXPECT_EQ(pc.videoBuffer(), video);
  EXPECT_EQ(pc.markPlane(), marks);
  EXPECT_EQ(pc.TextDump(), text);
  EXPECT_EQ(pc.PbmDump(), pbm);
}

TEST(Overlay, GoesWithTheScreen) {
  struct Case {
    const char* what;
    void (*clear)(Pc&);
  };
  // Lambdas without captures convert to the plain function pointer in Case. Each runs on a Pc of
  // its own, so one way of clearing can't hide that another fails.
  const Case cases[] = {{"Cls", [](Pc& pc) { pc.Cls(); }},
                        {"SetTextMode", [](Pc& pc) { pc.SetTextMode(); }},
                        {"SetGraphicsMode", [](Pc& pc) { pc.SetGraphicsMode(); }}};
  for (const Case& c : cases) {
    Pc pc;
    // The mode comes before the overlay here and below, because SetGraphicsMode itself drops the
    // overlay, as the third case checks.
    pc.SetGraphicsMode();
    pc.SetOverlay(Sample());
    c.clear(pc);
    EXPECT_EQ(pc.overlay(), Overlay{}) << c.what;
  }
  // Drawing and printing keep it.
  Pc pc;
  pc.SetGraphicsMode();
  pc.SetOverlay(Sample());
  // Even a blank map loaded over the old one leaves the overlay in place; it goes with a mode
  // change or Cls, not with new video contents.
  pc.LoadVideo({});
  pc.PSet(3, 3);
  pc.Print("X");
  EXPECT_EQ(pc.overlay(), Sample());
}

TEST(Overlay, DigestFollowsEveryPart) {
  const std::uint64_t base = Sample().Digest();
  EXPECT_EQ(Sample().Digest(), base);
  // Nine copies, one for each change below. A new part of the overlay needs a larger count and its
  // own line, with just one difference from Sample().
  std::vector<Overlay> changed(9, Sample());
  changed[0].shown = false;
  // From 100.5 to 100.75, both exact as floats and both within pixel 100: the digest must see a
  // move smaller than a pixel.
  changed[1].markers[1].at.x += 0.25f;
  changed[2].markers[2].label = "ISS2";
  changed[3].markers[1].kind = OverlayMarker::Kind::Satellite;
  changed[4].paths[0].runs[0][1].y = 31;
  changed[5].night.Set(11, 20);
  changed[6].keys = "L";
  changed[7].sky = SkyPlot{};
  // Sample() sets no sky, so a plot with nothing but default values must already change the
  // digest: having a plot counts, not just what is in it.
  changed[8].markers[2].tracked = true;
  std::set<std::uint64_t> digests{base};
  for (const Overlay& o : changed) digests.insert(o.Digest());
  // The set starts with the base digest, so it reaches ten only if the nine others differ from the
  // base and also from one another. Comparing each with the base alone would miss two changes that
  // share a digest.
  EXPECT_EQ(digests.size(), changed.size() + 1);
}

TEST(OverlayColors, NoMarkHasTheMapsColourAndTheChosenAndStationAreTheirOwn) {
  for (int map = 0; map < 16; ++map) {
    const OverlayColors c = ColorsForMap(map);
    // A set drops duplicates, so equal sizes mean that no two satellite slots share a colour.
    std::set<int> satellites(c.satellites.begin(), c.satellites.end());
    EXPECT_EQ(satellites.size(), c.satellites.size()) << "map " << map;
    for (int color : {c.chosen, c.station, c.plot}) {
      EXPECT_FALSE(LooksLikeMap(color, map)) << "map " << map << " colour " << color;
      // Colour 0 is the black of the background, where a mark would vanish even though it differs
      // from the map's colour.
      EXPECT_NE(color, 0);
    }
    for (int color : c.satellites) {
      EXPECT_FALSE(LooksLikeMap(color, map)) << "map " << map << " colour " << color;
      EXPECT_NE(color, 0);
      EXPECT_NE(color, c.chosen);
      EXPECT_NE(color, c.station);
    }
    EXPECT_NE(c.chosen, c.station);
  }
  // Bright white stands out most, except on a white or grey map.
  EXPECT_EQ(ColorsForMap(2).chosen, 15);
  EXPECT_NE(ColorsForMap(15).chosen, 15);
  EXPECT_NE(ColorsForMap(7).chosen, 15);
}

TEST(SkyPlotPosition, HorizonOnTheRimZenithInTheMiddleNorthUpEastRight) {
  struct Case {
    SkyPoint p;
    float x, y;
  };
  // The distance from the middle is (90 - elevation) / 90, and y grows downwards. Elevation 30
  // gives 60/90, so due east lies at x = 2/3; elevation 60 in the south gives y = +1/3. At the
  // zenith the azimuth no longer matters. Five degrees below the horizon would give 95/90, outside
  // the circle, but is held on the rim at 1.
  const Case cases[] = {{{0, 0}, 0, -1},   {{90, 0}, 1, 0},  {{180, 0}, 0, 1}, {{270, 0}, -1, 0},
                        {{45, 90}, 0, 0},  {{90, 30}, 2.0f / 3, 0}, {{180, 60}, 0, 1.0f / 3},
                        {{0, -5}, 0, -1}};
  for (const Case& c : cases) {
    const OverlayPoint q = SkyPlotPosition(c.p);
    EXPECT_NEAR(q.x, c.x, 1e-6) << c.p.azimuth << " " << c.p.elevation;
    EXPECT_NEAR(q.y, c.y, 1e-6) << c.p.azimuth << " " << c.p.elevation;
  }
}

// Whether two boxes share a line and stand less than `apart` from each other along it.
bool CloseOnALine(const Box& a, const Box& b, int apart) {
  // Widens b sideways but not up or down, so names on neighbouring lines don't count as close.
  // Columns 12 to 18 beside 18 to 24 merely touch: with apart 0 they pass, with apart 1 the second
  // reaches back to 17 and they overlap.
  return a.Overlaps({b.left - apart, b.top, b.right + apart, b.bottom});
}

// Labels placed for `requests` keep clear of each other, of every marker and of what
// must stay clear, and lie within the bounds; on a line they keep `apart` from other
// names and from what stays clear, so that two never read as one; each is the start of
// its name.
void ExpectClear(const std::vector<LabelRequest>& requests, const std::vector<PlacedLabel>& placed, const Box& bounds,
                 const std::vector<Box>& keepClear, int shortest, int apart) {
  // The loops below index both lists with the same i, so a difference in length has to end the
  // check here.
  ASSERT_EQ(placed.size(), requests.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // An empty box means that no room was found, which is allowed here. A caller that needs a name
    // to be placed must check that itself.
    if (placed[i].box.empty()) continue;
    EXPECT_TRUE(placed[i].box.Inside(bounds)) << i;
    // rfind with position 0 can match just at the start, so this asks whether the name begins with
    // the placed text.
    EXPECT_EQ(requests[i].text.rfind(placed[i].text, 0), 0u) << i;
    // A name shorter than the limit must be whole. With a limit of 3, LILACSAT may shrink to three
    // letters, but ISS may not shrink at all.
    EXPECT_GE(placed[i].text.size(), std::min<std::size_t>(static_cast<std::size_t>(shortest), requests[i].text.size()));
    for (std::size_t j = 0; j < placed.size(); ++j) {
      // This includes the label's own marker. Markers need no spacing: a label may start in the
      // very column where its marker ends.
      EXPECT_FALSE(placed[i].box.Overlaps(requests[j].marker)) << i << " over marker " << j;
      if (j != i) {
        EXPECT_FALSE(CloseOnALine(placed[i].box, placed[j].box, apart)) << i << " next to label " << j;
      }
    }
    for (const Box& k : keepClear) EXPECT_FALSE(CloseOnALine(placed[i].box, k, apart)) << i;
  }
}

TEST(PlaceLabels, BesideTheMarkerToTheRightElseLeftElseShortened) {
  const Box bounds{0, 0, 80, 25};
  struct Case {
    const char* what;
    std::vector<LabelRequest> requests;
    std::vector<Box> keepClear;
    std::vector<PlacedLabel> expected;
  };
  // Boxes exclude their right and bottom edges. A marker at 10 to 12 puts ISS at 12 to 15. SO-50
  // would need 78 to 83 on a screen of 80, so it goes left, to 71 to 76. The chosen AO7 takes 72
  // to 75 although it is second in the list; FO29 has no room on the right, would meet AO7 on the
  // left, and moves up to row 9. Between 12 and 16 just four letters of LILACSAT fit. Results stay
  // in the order of the requests.
  const Case cases[] = {
      {"alone: to the right, centred on the marker's row", {{{10, 10, 12, 11}, "ISS", false}}, {},
       {{{12, 10, 15, 11}, "ISS"}}},
      {"at the right edge: to the left", {{{76, 5, 78, 6}, "SO-50", false}}, {}, {{{71, 5, 76, 6}, "SO-50"}}},
      {"next to another marker: to the left of its own",
       {{{10, 10, 12, 11}, "AO7", false}, {{13, 10, 15, 11}, "FO29", false}},
       {},
       {{{7, 10, 10, 11}, "AO7"}, {{15, 10, 19, 11}, "FO29"}}},
      {"the chosen one first, the other moved above",
       {{{76, 10, 78, 11}, "FO29", false}, {{70, 10, 72, 11}, "AO7", true}},
       {},
       {{{72, 9, 76, 10}, "FO29"}, {{72, 10, 75, 11}, "AO7"}}},
      {"hemmed in: shortened",
       {{{10, 10, 12, 11}, "LILACSAT", false}},
       {{0, 9, 10, 12}, {16, 9, 80, 12}, {0, 0, 80, 9}, {0, 12, 80, 25}},
       {{{12, 10, 16, 11}, "LILA"}}},
      {"no room at all: no label", {{{10, 10, 12, 11}, "ISS", false}}, {{0, 0, 10, 25}, {12, 0, 80, 25}, {10, 0, 12, 10}, {10, 11, 12, 25}},
       {{{}, ""}}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedLabel> placed = PlaceLabels(c.requests, 1, 1, 0, bounds, c.keepClear);
    ASSERT_EQ(placed.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].box, c.expected[i].box) << c.what << " label " << i;
      EXPECT_EQ(placed[i].text, c.expected[i].text) << c.what << " label " << i;
    }
    ExpectClear(c.requests, placed, bounds, c.keepClear, 3, 0);
  }
}

// Two names side by side with no room between read as one ("CROWDBCROWDC"), and so
// does a name that runs on into the screen's text: a name keeps a character's width
// from other names and texts on its line.
TEST(PlaceLabels, ANameKeepsACharacterFromTheNextOnItsLine) {
  const Box bounds{0, 0, 80, 25};
  struct Case {
    const char* what;
    std::vector<LabelRequest> requests;
    std::vector<Box> keepClear;
    std::vector<PlacedLabel> expected;
  };
  // CROWDB ends at column 18. CROWDC is blocked on both sides in row 11, and in row 10 it would
  // start at 18 with no gap, so it drops to row 12. AO7 on the right would end at 15, where the
  // text begins, so it goes left.
  const Case cases[] = {
      {"where it would run on from another name: a line lower",
       {{{10, 10, 12, 11}, "CROWDB", false}, {{16, 11, 18, 12}, "CROWDC", false}},
       {{0, 11, 16, 12}, {18, 11, 80, 12}},
       {{{12, 10, 18, 11}, "CROWDB"}, {{18, 12, 24, 13}, "CROWDC"}}},
      {"where it would run on into text: the other side",
       {{{10, 10, 12, 11}, "AO7", false}},
       {{15, 10, 20, 11}},
       {{{7, 10, 10, 11}, "AO7"}}},
      {"a line above or below another name is apart enough",
       {{{10, 10, 12, 11}, "ISS", false}, {{10, 11, 12, 12}, "SO50", false}},
       {},
       {{{12, 10, 15, 11}, "ISS"}, {{12, 11, 16, 12}, "SO50"}}},
  };
  for (const Case& c : cases) {
    // The last two arguments are the shortest permitted name, 3 letters, and the space kept along
    // a line, 1 cell.
    const std::vector<PlacedLabel> placed = PlaceLabels(c.requests, 1, 1, 0, bounds, c.keepClear, 3, 1);
    ASSERT_EQ(placed.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].box, c.expected[i].box) << c.what << " label " << i;
      EXPECT_EQ(placed[i].text, c.expected[i].text) << c.what << " label " << i;
    }
    ExpectClear(c.requests, placed, bounds, c.keepClear, 3, 1);
  }
}

TEST(PlaceLabels, CrowdsOfMarkersNeverGetOverlappingNames) {
  // A fixed seed repeats the same scenes from run to run with a given standard library, so a
  // failing scene number can be looked at again.
  std::mt19937 random(28);
  const char* names[] = {"ISS", "SO-50", "AO7", "AO10", "FO29", "RS-44", "IO-117", "LILACSAT"};
  for (int scene = 0; scene < 200; ++scene) {
    const bool cells = scene % 2 == 0;  // terminal cells, or a window's pixels
    const Box bounds = cells ? Box{0, 0, 80, 25} : Box{0, 0, 1280, 1000};
    const int charWidth = cells ? 1 : 16, charHeight = cells ? 1 : 20, gap = cells ? 0 : 2;
    const int markerSize = cells ? 2 : 20;
    // The distribution includes its upper limit: in cells x reaches 78, and a marker two wide
    // still ends at 80.
    std::uniform_int_distribution<int> x(0, bounds.right - markerSize), y(0, bounds.bottom - markerSize);
    // Eight markers crowded into a small part of the picture now and then.
    const int spread = scene % 3 == 0 ? 4 : 1;
    std::vector<LabelRequest> requests;
    for (int i = 0; i < 8; ++i) {
      // Dividing by 4 squeezes cell positions into columns 0 to 19 and rows 0 to 5, where eight
      // names have to compete. Markers may overlap one another.
      const int left = x(random) / spread, top = y(random) / spread;
      requests.push_back({{left, top, left + markerSize, top + (cells ? 1 : markerSize)}, names[i], i == 3});
    }
    // The bottom three of 25 text rows: from row 22 in cells, from pixel 880 of 1000 in a window.
    const std::vector<Box> keepClear{{0, bounds.bottom * 22 / 25, bounds.right, bounds.bottom}};
    const std::vector<PlacedLabel> placed = PlaceLabels(requests, charWidth, charHeight, gap, bounds, keepClear, 3, charWidth);
    SCOPED_TRACE(scene);
    ExpectClear(requests, placed, bounds, keepClear, 3, charWidth);
  }
}

}  // namespace
