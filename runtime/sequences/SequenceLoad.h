// Reading sequences (SEQN) and animation curves (ACRV) from the game data
// file, and the preparation step that binds their event functions.
//
// Every offset, count and alignment is checked against the chunk's bytes: a
// record that would run past its chunk fails the whole load with a message
// naming the chunk and the sequence (or curve), and nothing read from that
// chunk stays in the sequence or curve table.
#pragma once

#include <cstdint>

struct GameImage;
class CSequence;

// Registers the SEQN and ACRV readers on the chunk reader registry.
void Sequence_InstallReaders();
bool Sequence_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
bool AnimCurve_LoadChunk(GameImage& image, uint32_t payload, uint32_t size);
// A sequence embedded in another record (a sprite's): a word, then a
// sequence record, at offset of the file. The sequence is not entered in the
// sequence table; the collector's container keeps it alive. Its origin is
// given back truncated to integers. Null, after a message, when the block is
// corrupt or lies outside the file.
CSequence* Sequence_ReadEmbedded(const GameImage& image, uint32_t offset, int32_t* xOrigin, int32_t* yOrigin);
// Lets go of an embedded sequence: the collector frees it.
void Sequence_ReleaseEmbedded(CSequence* sequence);
// A sequence that goes is no longer waiting to be bound (its destructor).
void Sequence_ForgetUnbound(CSequence* sequence);
// A copy of an embedded sequence for a copied sprite, kept alive by the
// collector's container like the original and released the same way: its
// own name, loop mode, speed, length, origin, volume and event members;
// the tracks and keys, which nothing changes after reading, are shared.
CSequence* Sequence_CopyEmbedded(CSequence* source);
// Binds each sequence's event methods and each moment key's function.
bool Sequence_PrepareAll();
// Empties the sequence, instance and curve tables and the list of sprites'
// sequences waiting to be bound: what one load of the data file made goes
// before the next load, after a failed one and with the game data.
void Sequence_ForgetLoaded();
