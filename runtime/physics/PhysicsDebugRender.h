// The library's debug drawing, drawn in room units with the drawing seam
// (g_PhysicsDrawOps). Its draw flags are 0 except while PhysicsWorld::DrawDebug runs.
#pragma once

#include <box2d/box2d.h>

class PhysicsWorld;

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(PhysicsWorld* w) : world_(w) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

private:
    float K() const;
    PhysicsWorld* world_;
};

// A library colour as the drawing colour 0xBBGGRR (each channel × 256, low 8 bits).
uint32_t PhysicsDebug_Colour(const b2Color& c);
