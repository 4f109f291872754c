// Joints: creation from room units, the global id table, and the values
// scripts read and write by code.
#include <cfloat>
#include <cmath>
#include <map>

#include "runtime/physics/PhysicsWorld.h"

namespace {

constexpr float kPi = 3.1415927f;

std::map<int32_t, PhysicsJoint*>& Joints() {
    static std::map<int32_t, PhysicsJoint*> m;
    return m;
}
int32_t g_JointCounter = 0;

void WakeBoth(PhysicsObject* a, PhysicsObject* b) {
    a->body->SetAwake(true);
    b->body->SetAwake(true);
}

// Conversions use the current room's world; a joint read with no room
// current uses its own.
float Scale(const PhysicsJoint* j) {
    PhysicsWorld* w = Physics_CurrentWorld();
    return w ? w->scale : j->world->scale;
}

float InverseStep(const PhysicsWorld* w) { return w && w->updateSpeed != 0 ? (float)w->updateSpeed : 0.0f; }

// A spring given as frequency and damping ratio, as the library wants it.
void Spring(b2Joint* j, float frequency, float ratio, bool angular, float* stiffness, float* damping) {
    if (angular) b2AngularStiffness(*stiffness, *damping, frequency, ratio, j->GetBodyA(), j->GetBodyB());
    else b2LinearStiffness(*stiffness, *damping, frequency, ratio, j->GetBodyA(), j->GetBodyB());
}

void ApplySpring(PhysicsJoint* pj) {
    float k = 0, d = 0;
    b2Joint* j = pj->joint;
    switch (pj->kind) {
    case JOINT_DISTANCE: {
        b2DistanceJoint* dj = (b2DistanceJoint*)j;
        if (pj->frequency > 0) {
            Spring(j, pj->frequency, pj->dampingRatio, false, &k, &d);
            dj->SetMinLength(0);
            dj->SetMaxLength(FLT_MAX);
        } else {
            dj->SetMinLength(dj->GetLength());
            dj->SetMaxLength(dj->GetLength());
        }
        dj->SetStiffness(k);
        dj->SetDamping(d);
        break;
    }
    case JOINT_WHEEL:
        Spring(j, pj->frequency, pj->dampingRatio, false, &k, &d);
        ((b2WheelJoint*)j)->SetStiffness(k);
        ((b2WheelJoint*)j)->SetDamping(d);
        break;
    case JOINT_WELD:
        if (pj->frequency > 0) Spring(j, pj->frequency, pj->dampingRatio, true, &k, &d);
        ((b2WeldJoint*)j)->SetStiffness(k);
        ((b2WeldJoint*)j)->SetDamping(d);
        break;
    default:
        break;
    }
}

}  // namespace

void PhysicsJoint_ResetIds() { g_JointCounter = 0; }

PhysicsJoint* PhysicsJoint_Find(int32_t id) {
    auto it = Joints().find(id);
    return it == Joints().end() ? nullptr : it->second;
}

PhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint) {
    for (auto& [id, j] : Joints())
        if (j->joint == joint) return j;
    return nullptr;
}

PhysicsJoint* PhysicsWorld::CreateJoint(const b2JointDef& def, int32_t kind) {
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false")) return nullptr;
    b2Joint* j = world->CreateJoint(&def);
    if (!j) return nullptr;
    PhysicsJoint* pj = new PhysicsJoint;
    pj->world = this;
    pj->joint = j;
    pj->id = ++g_JointCounter;
    pj->kind = kind;
    Joints()[pj->id] = pj;
    return pj;
}

bool PhysicsWorld::DeleteJoint(int32_t id) {
    auto it = Joints().find(id);
    if (it == Joints().end()) return false;
    PhysicsJoint* pj = it->second;
    if (!Physics_Check(!pj->world->world->IsLocked(), "IsLocked() == false")) return false;
    Joints().erase(it);
    pj->joint->GetBodyA()->SetAwake(true);
    pj->joint->GetBodyB()->SetAwake(true);
    pj->world->world->DestroyJoint(pj->joint);
    delete pj;
    return true;
}

namespace {
int32_t IdOf(PhysicsJoint* j) { return j ? j->id : -1; }
}  // namespace

int32_t PhysicsWorld::CreateDistanceJoint(PhysicsObject* a, PhysicsObject* b, float ax, float ay, float bx, float by,
                                          bool collide) {
    WakeBoth(a, b);
    b2DistanceJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(ax * scale, ay * scale), b2Vec2(bx * scale, by * scale));
    d.minLength = d.maxLength = d.length;
    d.collideConnected = collide;
    PhysicsJoint* j = CreateJoint(d, JOINT_DISTANCE);
    if (j) ApplySpring(j);
    return IdOf(j);
}

int32_t PhysicsWorld::CreateRopeJoint(PhysicsObject* a, PhysicsObject* b, float ax, float ay, float bx, float by,
                                      float maxLength, bool collide) {
    WakeBoth(a, b);
    // A distance joint with no spring that only keeps the bodies from
    // drawing further apart than the maximum length.
    b2DistanceJointDef d;
    d.bodyA = a->body;
    d.bodyB = b->body;
    d.localAnchorA = a->body->GetLocalPoint(b2Vec2(ax * scale, ay * scale));
    d.localAnchorB = b->body->GetLocalPoint(b2Vec2(bx * scale, by * scale));
    d.maxLength = std::max(maxLength * scale, b2_linearSlop);
    d.minLength = 0;
    d.length = d.maxLength;
    d.stiffness = d.damping = 0;
    d.collideConnected = collide;
    return IdOf(CreateJoint(d, JOINT_ROPE));
}

int32_t PhysicsWorld::CreateRevoluteJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float lower,
                                          float upper, bool limit, float maxTorque, float speed, bool motor,
                                          bool collide) {
    WakeBoth(a, b);
    b2RevoluteJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    d.lowerAngle = lower;
    d.upperAngle = upper;
    d.enableLimit = limit;
    d.maxMotorTorque = maxTorque;
    d.motorSpeed = speed;
    d.enableMotor = motor;
    d.collideConnected = collide;
    return IdOf(CreateJoint(d, JOINT_REVOLUTE));
}

int32_t PhysicsWorld::CreatePrismaticJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float axisX,
                                           float axisY, float lower, float upper, bool limit, float maxForce,
                                           float speed, bool motor, bool collide) {
    // The library normalises the axis and asserts it has a length.
    if (!Physics_Check(axisX * axisX + axisY * axisY > b2_epsilon * b2_epsilon, "length >= b2_epsilon")) return -1;
    WakeBoth(a, b);
    b2PrismaticJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale), b2Vec2(axisX, axisY));
    d.lowerTranslation = lower * scale;
    d.upperTranslation = upper * scale;
    d.enableLimit = limit;
    d.maxMotorForce = maxForce;
    d.motorSpeed = speed;
    d.enableMotor = motor;
    d.collideConnected = collide;
    return IdOf(CreateJoint(d, JOINT_PRISMATIC));
}

int32_t PhysicsWorld::CreatePulleyJoint(PhysicsObject* a, PhysicsObject* b, float gax, float gay, float gbx,
                                        float gby, float lax, float lay, float lbx, float lby, float ratio,
                                        bool collide) {
    if (!Physics_Check(ratio > b2_epsilon, "ratio > b2_epsilon")) return -1;
    WakeBoth(a, b);
    b2PulleyJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(gax * scale, gay * scale), b2Vec2(gbx * scale, gby * scale),
                 a->body->GetWorldPoint(b2Vec2(lax, lay)), b->body->GetWorldPoint(b2Vec2(lbx, lby)), ratio);
    d.collideConnected = collide;
    return IdOf(CreateJoint(d, JOINT_PULLEY));
}

int32_t PhysicsWorld::CreateWheelJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float axisX,
                                       float axisY, bool motor, float maxTorque, float speed, float frequency,
                                       float ratio, bool collide) {
    if (!Physics_Check(axisX * axisX + axisY * axisY > b2_epsilon * b2_epsilon, "length >= b2_epsilon")) return -1;
    WakeBoth(a, b);
    b2WheelJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale), b2Vec2(axisX, axisY));
    d.enableMotor = motor;
    d.maxMotorTorque = maxTorque;
    d.motorSpeed = speed;
    d.collideConnected = collide;
    PhysicsJoint* j = CreateJoint(d, JOINT_WHEEL);
    if (!j) return -1;
    j->frequency = frequency;
    j->dampingRatio = ratio;
    ApplySpring(j);
    return j->id;
}

int32_t PhysicsWorld::CreateGearJoint(PhysicsObject* a, PhysicsObject* b, PhysicsJoint* j1, PhysicsJoint* j2,
                                      float ratio) {
    auto gearable = [](const PhysicsJoint* j) { return j->kind == JOINT_REVOLUTE || j->kind == JOINT_PRISMATIC; };
    if (!gearable(j1) || !gearable(j2)) return -1;
    WakeBoth(a, b);
    b2GearJointDef d;
    d.bodyA = a->body;
    d.bodyB = b->body;
    d.joint1 = j1->joint;
    d.joint2 = j2->joint;
    d.ratio = ratio;
    d.collideConnected = false;
    return IdOf(CreateJoint(d, JOINT_GEAR));
}

int32_t PhysicsWorld::CreateWeldJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float angle,
                                      float frequency, float ratio, bool collide) {
    WakeBoth(a, b);
    b2WeldJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    d.referenceAngle = -angle * kPi / 180.0f;
    d.collideConnected = collide;
    PhysicsJoint* j = CreateJoint(d, JOINT_WELD);
    if (!j) return -1;
    j->frequency = frequency;
    j->dampingRatio = ratio;
    ApplySpring(j);
    return j->id;
}

int32_t PhysicsWorld::CreateFrictionJoint(PhysicsObject* a, PhysicsObject* b, float x, float y, float maxForce,
                                          float maxTorque, bool collide) {
    WakeBoth(a, b);
    b2FrictionJointDef d;
    d.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    d.maxForce = maxForce;
    d.maxTorque = maxTorque;
    d.collideConnected = collide;
    return IdOf(CreateJoint(d, JOINT_FRICTION));
}

void PhysicsJoint_EnableMotor(PhysicsJoint* pj, bool on) {
    b2Joint* j = pj->joint;
    if (pj->kind != JOINT_REVOLUTE && pj->kind != JOINT_PRISMATIC && pj->kind != JOINT_WHEEL) return;
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
    if (pj->kind == JOINT_REVOLUTE) ((b2RevoluteJoint*)j)->EnableMotor(on);
    else if (pj->kind == JOINT_PRISMATIC) ((b2PrismaticJoint*)j)->EnableMotor(on);
    else ((b2WheelJoint*)j)->EnableMotor(on);
}

float PhysicsJoint_GetValue(PhysicsJoint* pj, int32_t code) {
    b2Joint* j = pj->joint;
    const int32_t k = pj->kind;
    const float s = Scale(pj);
    // Each kind's view of the joint, taken only once its kind is known.
    auto rev = [j] { return static_cast<b2RevoluteJoint*>(j); };
    auto pri = [j] { return static_cast<b2PrismaticJoint*>(j); };
    auto whl = [j] { return static_cast<b2WheelJoint*>(j); };
    switch (code) {
    case 0: return j->GetAnchorA().x / s;
    case 1: return j->GetAnchorA().y / s;
    case 2: return j->GetAnchorB().x / s;
    case 3: return j->GetAnchorB().y / s;
    case 4: return j->GetReactionForce(InverseStep(Physics_CurrentWorld() ? Physics_CurrentWorld() : pj->world)).x;
    case 5: return j->GetReactionForce(InverseStep(Physics_CurrentWorld() ? Physics_CurrentWorld() : pj->world)).y;
    case 6: return j->GetReactionTorque(InverseStep(Physics_CurrentWorld() ? Physics_CurrentWorld() : pj->world));
    case 7:
        if (k == JOINT_REVOLUTE) return rev()->GetMotorSpeed();
        if (k == JOINT_PRISMATIC) return pri()->GetMotorSpeed();
        if (k == JOINT_WHEEL) return whl()->GetMotorSpeed();
        return 0;
    case 8:
        if (k == JOINT_REVOLUTE) return rev()->GetJointAngle();
        if (k == JOINT_WELD) return ((b2WeldJoint*)j)->GetReferenceAngle();
        return 0;
    case 9:
        if (k == JOINT_REVOLUTE) return rev()->GetMotorTorque(InverseStep(pj->world));
        if (k == JOINT_WHEEL) return whl()->GetMotorTorque(InverseStep(pj->world));
        return 0;
    case 10:
        if (k == JOINT_REVOLUTE) return rev()->GetMaxMotorTorque();
        if (k == JOINT_WHEEL) return whl()->GetMaxMotorTorque();
        return 0;
    case 11:
        if (k == JOINT_PRISMATIC) return pri()->GetJointTranslation() / s;
        if (k == JOINT_WHEEL) return whl()->GetJointTranslation() / s;
        return 0;
    case 12:
        if (k == JOINT_PRISMATIC) return pri()->GetJointSpeed();
        if (k == JOINT_WHEEL) return whl()->GetJointLinearSpeed();
        return 0;
    case 13: return k == JOINT_PRISMATIC ? pri()->GetMotorForce(InverseStep(pj->world)) : 0;
    case 14: return k == JOINT_PRISMATIC ? pri()->GetMaxMotorForce() : 0;
    case 15:
        if (k == JOINT_DISTANCE) return ((b2DistanceJoint*)j)->GetLength() / s;
        if (k == JOINT_PULLEY) return ((b2PulleyJoint*)j)->GetLengthA() / s;
        return 0;
    case 16: return k == JOINT_PULLEY ? ((b2PulleyJoint*)j)->GetLengthB() / s : 0;
    case 17: return k == JOINT_DISTANCE || k == JOINT_WHEEL || k == JOINT_WELD ? pj->dampingRatio : 0;
    case 18: return k == JOINT_DISTANCE || k == JOINT_WHEEL || k == JOINT_WELD ? pj->frequency : 0;
    case 19: return k == JOINT_REVOLUTE ? rev()->GetLowerLimit() * 180.0f / kPi : 0;
    case 20: return k == JOINT_REVOLUTE ? rev()->GetUpperLimit() * 180.0f / kPi : 0;
    case 21: return k == JOINT_REVOLUTE && rev()->IsLimitEnabled() ? 1 : 0;
    case 22: return k == JOINT_ROPE ? ((b2DistanceJoint*)j)->GetMaxLength() / s : 0;
    case 23: return k == JOINT_FRICTION ? ((b2FrictionJoint*)j)->GetMaxTorque() : 0;
    case 24: return k == JOINT_FRICTION ? ((b2FrictionJoint*)j)->GetMaxForce() : 0;
    default: return 0;
    }
}

void PhysicsJoint_SetValue(PhysicsJoint* pj, int32_t code, float v) {
    b2Joint* j = pj->joint;
    const int32_t k = pj->kind;
    auto rev = [j] { return static_cast<b2RevoluteJoint*>(j); };
    const bool validForce = b2IsValid(v) && v >= 0.0f;
    switch (code) {
    case 7:
        if (k != JOINT_REVOLUTE && k != JOINT_PRISMATIC && k != JOINT_WHEEL) return;
        j->GetBodyA()->SetAwake(true);
        j->GetBodyB()->SetAwake(true);
        if (k == JOINT_REVOLUTE) rev()->SetMotorSpeed(v);
        else if (k == JOINT_PRISMATIC) ((b2PrismaticJoint*)j)->SetMotorSpeed(v);
        else ((b2WheelJoint*)j)->SetMotorSpeed(v);
        return;
    case 10:
        if (k == JOINT_REVOLUTE) rev()->SetMaxMotorTorque(v);
        else if (k == JOINT_WHEEL) ((b2WheelJoint*)j)->SetMaxMotorTorque(v);
        return;
    case 14:
        if (k == JOINT_PRISMATIC) ((b2PrismaticJoint*)j)->SetMaxMotorForce(v);
        return;
    case 15:
        if (k == JOINT_DISTANCE) {
            b2DistanceJoint* dj = (b2DistanceJoint*)j;
            dj->SetLength(v);
            if (pj->frequency <= 0) {
                dj->SetMaxLength(dj->GetLength());
                dj->SetMinLength(dj->GetLength());
            }
        }
        return;
    case 17:
    case 18:
        if (k != JOINT_DISTANCE && k != JOINT_WHEEL && k != JOINT_WELD) return;
        (code == 17 ? pj->dampingRatio : pj->frequency) = v;
        ApplySpring(pj);
        return;
    case 19:
    case 20: {
        if (k != JOINT_REVOLUTE) return;
        const float lower = code == 19 ? v * kPi / 180.0f : rev()->GetLowerLimit();
        const float upper = code == 20 ? v * kPi / 180.0f : rev()->GetUpperLimit();
        if (Physics_Check(lower <= upper, "lower <= upper")) rev()->SetLimits(lower, upper);
        return;
    }
    case 21:
        if (k == JOINT_REVOLUTE) rev()->EnableLimit(v > 0.5f);
        return;
    case 22:
        if (k == JOINT_ROPE) {
            b2DistanceJoint* dj = (b2DistanceJoint*)j;
            dj->SetMaxLength(v);
            dj->SetLength(dj->GetMaxLength());
        }
        return;
    case 23:
        if (k == JOINT_FRICTION && Physics_Check(validForce, "b2IsValid(torque) && torque >= 0.0f"))
            ((b2FrictionJoint*)j)->SetMaxTorque(v);
        return;
    case 24:
        if (k == JOINT_FRICTION && Physics_Check(validForce, "b2IsValid(force) && force >= 0.0f"))
            ((b2FrictionJoint*)j)->SetMaxForce(v);
        return;
    default:
        return;
    }
}
