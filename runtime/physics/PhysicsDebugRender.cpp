#include "runtime/physics/PhysicsDebugRender.h"

#include "runtime/graphics/DrawState.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/rooms/Instance.h"

namespace {

void DefaultSetColour(uint32_t bgr) { Graphics_SetColour(bgr); }

}  // namespace

PhysicsDrawOps g_PhysicsDrawOps = {DefaultSetColour, Graphics_DrawLine, Graphics_DrawEllipse, Graphics_DrawTriangle};

void PhysicsDrawOps_Reset() {
    g_PhysicsDrawOps = {DefaultSetColour, Graphics_DrawLine, Graphics_DrawEllipse, Graphics_DrawTriangle};
}

uint32_t PhysicsDebug_Colour(const b2Color& c) {
    const uint32_t r = (uint32_t)(int32_t)(c.r * 256) & 0xFF, g = (uint32_t)(int32_t)(c.g * 256) & 0xFF,
                   b = (uint32_t)(int32_t)(c.b * 256) & 0xFF;
    return r | (g << 8) | (b << 16);
}

float CPhysicsDebugRender::K() const { return 1.0f / world_->scale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    g_PhysicsDrawOps.setColour(PhysicsDebug_Colour(colour));
    const float k = K();
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        g_PhysicsDrawOps.line(a.x * k, a.y * k, b.x * k, b.y * k);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    g_PhysicsDrawOps.setColour(PhysicsDebug_Colour(colour));
    if (count < 3) return;
    const float k = K();
    for (int32 i = 1; i + 1 < count; ++i)
        g_PhysicsDrawOps.triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k,
                                  false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour) {
    g_PhysicsDrawOps.setColour(PhysicsDebug_Colour(colour));
    const float k = K();
    g_PhysicsDrawOps.ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour) {
    g_PhysicsDrawOps.setColour(PhysicsDebug_Colour(colour));
    const float k = K();
    g_PhysicsDrawOps.ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    g_PhysicsDrawOps.setColour(PhysicsDebug_Colour(colour));
    const float k = K();
    g_PhysicsDrawOps.line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    const float k = K();
    const b2Vec2 p = xf.p, xa = p + 0.4f * xf.q.GetXAxis(), ya = p + 0.4f * xf.q.GetYAxis();
    g_PhysicsDrawOps.setColour(0x0000FF);
    g_PhysicsDrawOps.line(p.x * k, p.y * k, xa.x * k, xa.y * k);
    g_PhysicsDrawOps.setColour(0xFF0000);
    g_PhysicsDrawOps.line(p.x * k, p.y * k, ya.x * k, ya.y * k);
}

// Points are not among the views scripts ask for.
void CPhysicsDebugRender::DrawPoint(const b2Vec2&, float, const b2Color&) {}

void PhysicsWorld::DrawDebug(uint32_t flags) {
    uint32 f = 0;
    if (flags & 1) f |= b2Draw::e_shapeBit;
    if (flags & 2) f |= b2Draw::e_jointBit;
    if (flags & 4) f |= b2Draw::e_centerOfMassBit;
    if (flags & 8) f |= b2Draw::e_aabbBit;
    if (flags & 64) f |= b2Draw::e_pairBit;
    debugRender->SetFlags(f);
    world->DebugDraw();
    debugRender->SetFlags(0);
}

void PhysicsObject_DrawDebug(PhysicsObject* o, float factor) {
    if (!o || !o->body) return;
    b2Body* body = o->body;
    const b2Vec2 bp = body->GetPosition();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* s = f->GetShape();
        if (s->GetType() == b2Shape::e_circle) {
            const float r = s->m_radius;
            g_PhysicsDrawOps.ellipse((bp.x - r) * factor, (bp.y - r) * factor, (bp.x + r) * factor,
                                     (bp.y + r) * factor, true);
        } else if (s->GetType() == b2Shape::e_polygon) {
            const b2PolygonShape* p = (const b2PolygonShape*)s;
            for (int32 i = 0; i < p->m_count; ++i) {
                const b2Vec2 a = body->GetWorldPoint(p->m_vertices[i]);
                const b2Vec2 b = body->GetWorldPoint(p->m_vertices[(i + 1) % p->m_count]);
                g_PhysicsDrawOps.line(a.x * factor, a.y * factor, b.x * factor, b.y * factor);
            }
        }
    }
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        const b2Vec2 a = factor * j->GetAnchorA(), b = factor * j->GetAnchorB();
        PhysicsJoint* pj = PhysicsJoint_FindByLibraryJoint(j);
        const int32_t kind = pj ? pj->kind : 0;
        if (kind == JOINT_REVOLUTE) {
            g_PhysicsDrawOps.line(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
            g_PhysicsDrawOps.line(a.x - 2, a.y + 2, a.x + 2, a.y - 2);
        } else if (kind == JOINT_PRISMATIC) {
            g_PhysicsDrawOps.line(a.x, a.y, bp.x * factor, bp.y * factor);
        } else if (kind == JOINT_DISTANCE) {
            g_PhysicsDrawOps.line(a.x, a.y, b.x, b.y);
        } else if (kind == JOINT_PULLEY) {
            b2PulleyJoint* p = (b2PulleyJoint*)j;
            const b2Vec2 ga = factor * p->GetGroundAnchorA(), gb = factor * p->GetGroundAnchorB();
            if (j->GetBodyA() == body) g_PhysicsDrawOps.line(a.x, a.y, ga.x, ga.y);
            else g_PhysicsDrawOps.line(b.x, b.y, gb.x, gb.y);
            g_PhysicsDrawOps.line(ga.x, ga.y, gb.x, gb.y);
        }
    }
}
