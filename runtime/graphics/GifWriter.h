// The GIF writer: animated GIF files recorded from surfaces.
//
// gif_open makes an encoder whose output goes into a new grow buffer;
// gif_add_surface reads a surface back and appends it as a frame with its
// own 256-colour table, either the fixed 3-3-2 palette or one that the
// NeuQuant quantizer learns from the frame; gif_save and gif_save_buffer
// finish the file into the save area or hand the buffer to the script.
//
// Colours here are 32-bit words with red in bits 0-7, green in 8-15 and blue
// in 16-23, as surfaces read back.
#pragma once

#include <cstdint>

// The 3-3-2 palette: entry r * 32 + g * 4 + b.
void Gif_Palette332(uint8_t rgb[256][3]);
uint8_t Gif_Index332(uint32_t colour);

// The quantizer of one frame: learns 256 colours (0 black, 1 white, 2 the
// first sampled colour, 3..255 trained) from at least 503 pixels, then maps
// pixels to the nearest entry of its sorted table.
class NeuQuant {
public:
    NeuQuant(const uint32_t* pixels, int32_t count);
    void Learn();
    void BuildColourMap();  // rounds the network into the table and sorts it by green
    // The table entry j as red, green, blue.
    void Entry(int32_t j, uint8_t* r, uint8_t* g, uint8_t* b) const;
    int32_t Search(uint32_t colour) const;

private:
    int32_t Contest(double c0, double c1, double c2);
    void AlterNeighbours(int32_t rad, int32_t winner, double c0, double c1, double c2, double a);

    const uint32_t* pixels_;
    int32_t count_;
    double network_[256][3];  // component 0 blue, 1 green, 2 red
    double bias_[256];
    double freq_[256];
    int32_t map_[256][4];     // three components and the neuron number, sorted by component 1
    int32_t index_[256];      // first entries of each green value
};

void Gif_RegisterBuiltins();
void Gif_CloseAll();  // drops every open image and its buffer
