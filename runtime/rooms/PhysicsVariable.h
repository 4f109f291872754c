// The phy_* instance variables, numbered in their registration order. The
// rooms module registers them and answers what needs no physics object
// (refused writes, bad indices); the physics module reads and writes the
// body through g_RoomsUpcalls.
#pragma once

enum PhysicsVariable {
    PHY_ROTATION, PHY_POSITION_X, PHY_POSITION_Y, PHY_ANGULAR_VELOCITY, PHY_LINEAR_VELOCITY_X,
    PHY_LINEAR_VELOCITY_Y, PHY_SPEED_X, PHY_SPEED_Y, PHY_ANGULAR_DAMPING, PHY_LINEAR_DAMPING, PHY_BULLET,
    PHY_FIXED_ROTATION, PHY_ACTIVE,
    // Read-only from here on.
    PHY_MASS, PHY_INERTIA, PHY_COM_X, PHY_COM_Y, PHY_SPEED, PHY_DYNAMIC, PHY_KINEMATIC, PHY_SLEEPING,
    PHY_POSITION_XPREVIOUS, PHY_POSITION_YPREVIOUS, PHY_COLLISION_POINTS,
    // Indexed by contact point.
    PHY_COLLISION_X, PHY_COLLISION_Y, PHY_COL_NORMAL_X, PHY_COL_NORMAL_Y,
    PHY_VARIABLE_COUNT
};
