// Animation curves: named sets of channels, each mapping a position in
// [0, 1] to a value through its points and an interpolation type (linear,
// Catmull-Rom, Bezier).
//
// A channel keeps a sample list, a polyline built from its points by its
// type, and evaluation interpolates linearly in it. The list is built once
// and kept until a point changes (detected through the change stamps) or the
// type, iterations or points are written; it is never rebuilt per read.
//
// The curve table gives curves their index; slots are never compacted and a
// new curve takes the first empty slot. Curves from the data file carry their
// chunk position as index and may not be destroyed by scripts.
#pragma once

#include <cstdint>

#include "runtime/sequences/SequenceObjects.h"

enum CurveType : int32_t { CURVE_LINEAR = 0, CURVE_CATMULL_ROM = 1, CURVE_BEZIER = 2 };

class CCurvePoint : public CSequenceBaseClass {
public:
    float posx = 0, value = 0;
    float bezierX0 = 0, bezierY0 = 0, bezierX1 = 0, bezierY1 = 0;
    CCurvePoint();
};

class CAnimCurveChannel : public CSequenceBaseClass {
public:
    char* name = nullptr;
    int32_t type = CURVE_LINEAR;
    int32_t iterations = 16;
    int32_t pointCount = 0;
    CCurvePoint** points = nullptr;
    int32_t sampleCount = 0, sampleCapacity = 0;
    float* samples = nullptr;  // (x, y) pairs

    CAnimCurveChannel();
    ~CAnimCurveChannel() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Refresh() override;

    bool NeedsRebuild();
    void RebuildSamples();
    void EmptySamples() { sampleCount = 0; }
    float Evaluate(float x);
    void SetPoints(CCurvePoint* const* list, int32_t n);
    void SetName(const char* text);

private:
    void AddSample(float x, float y);
    void BuildBezier();
    void BuildCatmullRom();
};

class CAnimCurve : public CSequenceBaseClass {
public:
    int32_t index = -1;
    char* name = nullptr;
    int32_t channelCount = 0;
    CAnimCurveChannel** channels = nullptr;
    bool fromDataFile = false;

    CAnimCurve();
    ~CAnimCurve() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Detach() override;
    void Refresh() override;
    void SetChannels(CAnimCurveChannel* const* list, int32_t n);
    void SetName(const char* text);
};

// ---- The curve table ----
CAnimCurve* AnimCurve_Create();
CAnimCurve* AnimCurve_GetByIndex(int32_t index);
bool AnimCurve_Contains(const CAnimCurve* curve);
void AnimCurve_Destroy(CAnimCurve* curve);
bool AnimCurve_IndexExists(int32_t index);
const char* AnimCurve_GetNameByIndex(int32_t index);
int32_t AnimCurve_FindIndexByName(const char* name);
int32_t AnimCurve_TableCapacity();
int32_t AnimCurve_TableCount();
// Empties the table (shutdown and tests); the curves are left to the collector.
void AnimCurve_ClearTable();
