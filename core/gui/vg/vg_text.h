// The context's fonts and text: TrueType faces read through stb_truetype, glyphs rasterised on
// demand into an 8-bit atlas (at font size times the pixel ratio, blurred when asked), and text
// laid out as textured quads drawn through the back end.
#pragma once

namespace vyk {

class VgRenderer;

class VgText {
public:
    explicit VgText(VgRenderer& renderer);
    ~VgText();

    // Uploads the atlas rows rasterised since the last call; run before the back end's flush.
    void flush_atlas();

private:
    VgRenderer& renderer_;
};

}  // namespace vyk
