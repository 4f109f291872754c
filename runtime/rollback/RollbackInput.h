// Rollback input: the input definition, the packing of the local devices
// into one small bit record per player, and the per-player current and
// previous records from which scripts read their input.
//
// Scripts declare once, before the session exists, which inputs the game
// uses: labels bound to key codes. The definition is kept sorted by key code
// so two programs with the same definition pack identically whatever order
// their scripts declared it in. Each field is written most significant bit
// first; bit p of the record is bit p mod 8 of byte p / 8.
//
// Key codes and their fields:
//   1..5                    mouse button                      1 bit
//   32769..32774, 32777..   gamepad button                    1 bit
//   32775, 32776            trigger, value x 250              8 bits
//   32785..32788            stick axis, (v + 1) x 250         9 bits
//   0xA000, 0xA001          mouse in room coordinates         32 bits
//   0xA002, 0xA003          mouse in window coordinates       14 bits
//   0xA004, 0xA005          mouse wheel up / down             1 bit
//   anything else           keyboard key                      1 bit
//
// All of this is process-wide state used from the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QVObjectBase;

struct InputDefinition {
    std::string label;
    int32_t key = 0;
};
bool InputDefinition_LessByKey(const InputDefinition& a, const InputDefinition& b);

// An owned byte block. Resizing to a new size gives zeroed bytes; the same
// size keeps the contents.
class InputBuffer {
public:
    uint8_t* GetData() { return bytes_.data(); }
    const uint8_t* GetData() const { return bytes_.data(); }
    int32_t GetSize() const { return (int32_t)bytes_.size(); }
    void Resize(int32_t size);
    // The field of the key code at *bit, which moves past it; bits beyond
    // the block read as 0.
    uint32_t ReadBits(int32_t key, int32_t* bit) const;
    void WriteBits(int32_t key, int32_t* bit, uint32_t value);

private:
    std::vector<uint8_t> bytes_;
};

// Most bits one player's record may use (the core's 30-byte input record).
constexpr int32_t ROLLBACK_INPUT_MAX_BITS = 240;

int32_t RollbackInput_KeyBits(int32_t key);
// Field values of the analogue inputs: a stick axis -1..1 packs 0..500, a
// trigger 0..1 packs 0..250 (truncated towards zero).
uint32_t RollbackInput_EncodeAxis(float value);
uint32_t RollbackInput_EncodeTrigger(float value);
// The sorted definition; false (nothing changed) after a script error.
bool RollbackInput_Define(QVObjectBase* definition);
void RollbackInput_DefineMock(int32_t player, QVObjectBase* definition);
void RollbackInput_EnsureDefaultDefinition();
const std::vector<InputDefinition>& RollbackInput_GetDefinition();
int32_t RollbackInput_GetBytesPerPlayer();
void RollbackInput_SetPlayerCount(int32_t players);
int32_t RollbackInput_GetPlayerCount();
const InputBuffer& RollbackInput_PackLocalInput();
InputBuffer& RollbackInput_GetCurrentBlock();
InputBuffer& RollbackInput_GetPreviousBlock();
void RollbackInput_StoreFrameInputs();
// A new struct of the player's input by label.
QVObjectBase* RollbackInput_GetPlayerInput(int32_t player, bool mock);
void RollbackInput_Reset();
// Forgets the definition too (a fresh process, for tests).
void RollbackInput_Clear();
