# The screens by the frames of benchmarks/frame_walk.sh's walks, which
# frame_walk.sh and memory_walk.sh both read: `game_screens WALK FRAMES`
# prints a line for each screen, its name, first frame, end (the frame after
# its last) and, for a screen outside the game room, its room.
game_room=4
game_screens() {
    local walk="$1" frames="$2"
    case "$walk" in
        road) echo "god_card 1082 1140"; echo "town 1142 1240"
              # The map after the store, where the walk stays; a shorter walk its first opening.
              if [ "$frames" -gt 2300 ]; then echo "map 2222 $frames"; else echo "map 1702 $((frames < 1760 ? frames : 1760))"; fi
              echo "mailbox 1242 1290"; echo "apartment 1292 1350"; echo "board 1352 1420"
              echo "intro_card 1422 1520"; echo "intro_pages 1522 1640"; echo "hospital 1792 1840"
              echo "doctor 1842 1880"; echo "store 1992 2160"; echo "storage 2162 2220" ;;
        school) echo "god_card 1082 1140"; echo "town 1142 1240"; echo "map 1702 $((frames < 1760 ? frames : 1760))"
                echo "mailbox 1242 1290"; echo "apartment 1292 1350"; echo "board 1352 1420"
                echo "intro_card 1422 1520"; echo "intro_pages 1522 1640"; echo "library 1792 1830"
                echo "study 1832 1860"; echo "gossip 1932 1970"; echo "rooftop 1972 $frames" ;;
        screens) echo "god_card 1042 1100"; echo "town 1102 1200"; echo "lighthouse 1202 1260"
                 echo "mailbox 1312 1360"; echo "apartment 1362 1410"; echo "bath 1442 1490" ;;
        end) echo "god_card 1042 1050" ;;
        fight) echo "god_card 1042 1100"; echo "town 1102 1200"; echo "fight 1252 $frames" ;;
        cards) echo "god_card 1042 1100"; echo "items_tab 1112 1150"; echo "spells_tab 1152 1190"
               echo "allies_tab 1192 1230"; echo "status_tab 1232 1300"; echo "town_cards 1302 1360"
               echo "item_card 1392 1460"; echo "event_card 1472 1550"; echo "event_27 1592 1660"
               echo "its_outcome 1662 $frames" ;;
        mysteries) echo "god_card 1042 1100"; echo "town 1102 1200"; echo "apartment 1312 1380"
                   echo "board 1382 1420"; echo "intro_card 1422 1520"; echo "intro_pages 1522 1600"
                   echo "map_tip 1602 1680"; echo "map 1682 1740"; echo "downtown_card 1742 1950"
                   echo "map_stage2 1952 2060"; echo "school_card 2062 2230"; echo "map_stage3 2232 2370"
                   echo "school_card2 2372 2570"; echo "map_stage4 2572 2690"; echo "boiler_card 2692 2840"
                   echo "map_after 2842 $frames" ;;
        extras) echo "extras 202 260 2"; echo "achievements 262 360 2"; echo "gallery 402 500 2"
                echo "credits 532 580 2"; echo "enemy_codex 622 760 2"; echo "event_codex 792 960 2"
                echo "mys_endings 992 1100 2"; echo "reset_armed 1132 1160 2"; echo "options 1202 1380 2"
                echo "mods 1382 1440 2"; echo "event_editor 1442 1620 2"; echo "mods_list 1622 $frames 2" ;;
    esac
}
