# The game room's screens by the frames of benchmarks/frame_walk.sh's walks,
# which frame_walk.sh and memory_walk.sh both read: `game_screens WALK FRAMES`
# prints a line for each screen, its name, first frame and end (the frame
# after its last).
game_room=4
game_screens() {
    local walk="$1" frames="$2"
    case "$walk" in
        road) echo "god_card 1082 1140"; echo "town 1142 1240"
              # The map after the store, where the walk stays; a shorter walk its first opening.
              if [ "$frames" -gt 2300 ]; then echo "map 2222 $frames"; else echo "map 1702 $((frames < 1760 ? frames : 1760))"; fi ;;
        school) echo "god_card 1082 1140"; echo "town 1142 1240"; echo "map 1702 $((frames < 1760 ? frames : 1760))" ;;
        screens) echo "god_card 1042 1100"; echo "town 1102 1200"; echo "lighthouse 1202 1260"
                 echo "mailbox 1312 1360"; echo "apartment 1362 1410"; echo "bath 1442 1490" ;;
        end) echo "god_card 1042 1050" ;;
        fight) echo "god_card 1042 1100"; echo "town 1102 1200"; echo "fight 1252 $frames" ;;
    esac
}
