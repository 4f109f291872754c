// Paths: named assets made of control points (x, y and a speed factor),
// straight (a polyline through the points) or smooth (a curve through the
// midpoints of the segments), open or closed. Every edit recomputes the
// polyline actually followed, with the distance of each of its points.
#pragma once

#include <cstdint>
#include <vector>

struct GameImage;

struct PathPoint {
    float x, y, speed;
};

struct PathComputedPoint {
    float x, y, speed, distance;
};

class CPath {
public:
    std::vector<PathPoint> control;
    std::vector<PathComputedPoint> computed;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = true;
    int32_t precision = 4;
    float length = 0;

    void Clear();
    int32_t AddPoint(float x, float y, float speed);
    void InsertPoint(int32_t index, float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    void Append(const CPath* other);
    void Assign(const CPath* other);
    void SetKind(int32_t k);
    void SetClosed(bool c);
    void SetPrecision(int32_t n);
    int32_t GetNumber() const { return (int32_t)control.size(); }
    PathPoint GetPoint(int32_t index) const;
    // x, y and speed at a position 0..1 along the computed polyline.
    PathPoint GetPosition(float position) const;
    void Shift(float dx, float dy);
    void Flip();
    void Mirror();
    void Rotate(float degrees);
    void Rescale(float sx, float sy);
    void Reverse();
    // Adds the path as a line strip to the vertex batch.
    void Draw(float x, float y, bool absolute) const;
    void Recompute();

private:
    void Centre(float* cx, float* cy) const;
};

// The PATH chunk's record reader (installed with Path_Install).
CPath* Path_LoadFromRecord(const GameImage& image, uint32_t record, int32_t index);
// Installs the record reader, so the PATH chunk fills the path table.
void Path_Install();
void Path_RegisterBuiltins();
