// A small skeleton for the skeleton tests: a root bone and an arm bone 10
// units to its right; a 16 x 16 mesh on the root ("body"), a region on the
// arm that only the "armed" skin gives ("hand"), and a 20 x 20 bounding box
// on the root ("hit"). "swing" turns the arm from 0 to 90 degrees over one
// second and fires "step" at 0.5 s; "lift" raises the arm 20 units over two
// seconds. The atlas has one 4 x 4 page with one region covering it.
#pragma once

inline const char kSkeletonAtlas[] =
    "skel.png\n"
    "size: 4,4\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "square\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 4, 4\n"
    "  orig: 4, 4\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

inline const char kSkeletonJson[] = R"({
  "skeleton": {"spine": "4.0.00", "width": 20, "height": 20},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "length": 20}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "square"},
    {"name": "hand", "bone": "arm", "attachment": "blade", "dark": "402010"},
    {"name": "hit", "bone": "root", "attachment": "box"}
  ],
  "events": {"step": {"int": 7, "string": "thud"}},
  "skins": [
    {"name": "default", "attachments": {
      "body": {"square": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                          "vertices": [-8, 8, 8, 8, 8, -8, -8, -8], "hull": 4, "width": 16, "height": 16}},
      "hit": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}
    }},
    {"name": "armed", "attachments": {
      "hand": {"blade": {"path": "square", "x": 4, "width": 8, "height": 4}}
    }}
  ],
  "animations": {
    "swing": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}},
      "events": [{"time": 0.5, "name": "step"}]
    },
    "lift": {
      "bones": {"arm": {"translate": [{"time": 0}, {"time": 2, "y": 20}]}}
    }
  }
})";
