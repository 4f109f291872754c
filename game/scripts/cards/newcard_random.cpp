// newcard_random(kind): gives the player one card drawn from the run's deck
// of that kind: the deck is shuffled (and keeps its new order), its first
// card is given as the by-object grants give one, and the card stays in the
// deck. A kind no deck answers to (mod files may name any) or an empty deck
// gives nothing and draws nothing: one console line says so.
#include "game/scripts/cards/Cards.h"

namespace {

// A kind, the deck of `overload` it draws from, the entry it makes and its
// caption (element of popup_newcard, or popup_newinjury[0]).
struct Kind {
    const char* text;
    const VariableRef* deck;
    bool item;
    bool injury;
    bool newInjuryCaption;
    int captionElement;
};
const Kind kKinds[] = {
    {"all", &kv_self::allitems_deck, true, false, false, 0},
    {"cookbook", &kv_self::cookbook_deck, true, false, false, 0},
    {"curse", &kv_self::curses_deck, false, true, false, 1},
    {"nastyinjury", &kv_self::nastyinjuries_deck, false, true, true, 0},
    {"injury", &kv_self::injuries_deck, false, true, true, 0},
    {"treatment", &kv_self::treatment_deck, false, false, false, 1},
    {"curse_mutation", &kv_self::curses_mutation_deck, false, true, false, 1},
    {"magicitem", &kv_self::magicitem_deck, true, false, false, 0},
    {"book", &kv_self::book_deck, true, false, false, 0},
    {"mask", &kv_self::mask_deck, true, false, false, 0},
    {"ring", &kv_self::ring_deck, true, false, false, 0},
    {"poor", &kv_self::pooritem_deck, true, false, false, 0},
    {"searchroom", &kv_self::searchroom_deck, true, false, false, 0},
    {"dogshop", &kv_self::dogshop_deck, true, false, false, 0},
    {"villagedogshop", &kv_self::dogvillageshop_deck, true, false, false, 0},
    {"vendingshop", &kv_self::vendingshop_deck, true, false, false, 0},
    {"hardwareshop", &kv_self::hardwareshop_deck, true, false, false, 0},
    {"pharmacyshop", &kv_self::pharmacyshop_deck, true, false, false, 0},
    {"magicshop", &kv_self::magicshop_deck, true, false, false, 0},
    {"hideout", &kv_self::hideout_deck, true, false, false, 0},
};

}  // namespace

KIV_SCRIPT(newcard_random) {
    using namespace kv_cards;
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); bool known = false;
             for (const Kind& k : kKinds) {
                 if (!Eq(Arg(0), kiv::Value(k.text))) continue;
                 known = true;
                 Self(deck) = kiv::TargetVar(kv_object::overload, k.deck->id).get();
                 Self(type) = k.item ? Str("item") : Str("status");
                 Self(injury) = k.injury ? Str("true") : Str("false");
                 Self(message) = Caption(frame, k.newInjuryCaption ? kv_self::popup_newinjury.id : kv_self::popup_newcard.id,
                                         k.captionElement);
             }
             if (!known) {
                 Call(show_debug_message, Str("newcard_random: no deck answers to the kind \"") + Call(string, Arg(0)) +
                                              Str("\"; nothing is given"));
                 return result;
             }
             if (!Self(deck).get().isReal() || !Call(ds_exists, Self(deck), 2).truth() || Lt(Call(ds_list_size, Self(deck)), 1)) {
                 Call(show_debug_message, Str("newcard_random: the deck of the kind \"") + Call(string, Arg(0)) +
                                              Str("\" holds no card; nothing is given"));
                 return result;
             }
    Line(3); Call(ds_list_shuffle, Self(deck));
    Line(4); Self(uu) = Call(ds_list_find_value, Self(deck), Call(choose, 0));
    Line(5); Self(zz) = Script(instance_create, 500, 500, Self(uu));
    Line(6); if (Eq(Self(type), Str("status"))) {
                 Self(a) = NewStatusEntry(frame, false);
                 Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::spell_name.id, Self(uu));
             }
    Line(7); if (Eq(Self(type), Str("item"))) {
                 Self(a) = NewItemEntry(frame);
                 Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::item_name.id, Self(uu));
             }
    Line(8); if (Eq(Self(injury), Str("true"))) Of(Self(a).get(), spell_type) = Str("injury");
    Line(9); Script(log, Self(message).get() + Str(" ") + Of(Self(a).get(), spell_name).get() + G(ouioui) + mark);
    Line(10); DestroyTemporary(frame);
    return result;
}
