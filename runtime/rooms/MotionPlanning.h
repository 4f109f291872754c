// Motion planning: linear and potential-field steps towards a goal, and whole
// paths of such steps.
//
// A step moves the calling instance at most one step towards the goal,
// avoiding collisions; a path variant records the steps it would take as the
// points of a path and leaves the instance where it was. A point is free for
// a target t and a check-all flag when: t is -3 (all) and, with check-all,
// place_empty holds there against every instance, or without it place_free
// holds there; any other t, when place_meeting with t does not hold there.
//
// All arithmetic is single precision; angles are degrees, counter-clockwise,
// with y growing downwards. Standing on the goal and an unchanged position are
// exact comparisons. Paths are written through g_RoomsUpcalls (the path
// module serves them); every point added has speed 100.
#pragma once

#include <cstdint>

class QVObjectBase;

// The potential-field settings, process-wide.
struct MotionPotentialSettings {
    float maxRotation = 30;  // degrees a step may turn
    float rotationStep = 10;  // degrees between tried directions
    float lookAhead = 3;      // in steps
    bool rotateOnSpot = true; // turn when every direction is blocked
};
const MotionPotentialSettings& MotionPotential_Get();
// Stores the settings, each of the first three raised to 1 when below 1.
void MotionPotential_Settings(float maxRotation, float rotationStep, float lookAhead, bool onSpot);
void MotionPotential_Reset();

float Motion_PointDirection(float x1, float y1, float x2, float y2);

bool Motion_LinearStep(QVObjectBase* self, float x, float y, float step, int32_t target, bool checkAll);
bool Motion_LinearPath(QVObjectBase* self, int32_t path, float x, float y, float step, int32_t target,
                       bool checkAll);
bool Motion_PotentialStep(QVObjectBase* self, float x, float y, float step, int32_t target, bool checkAll);
bool Motion_PotentialPath(QVObjectBase* self, int32_t path, float x, float y, float step, float factor,
                          int32_t target, bool checkAll);
