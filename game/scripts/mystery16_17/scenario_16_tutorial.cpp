// scenario_16_tutorial(): the stage book of the short tutorial mystery, the
// missing girls of the school's swimming team, in eight stages. Its texts
// are its own and read the same in every language. Stage 4 is the special
// place (10); the closing stage's place "end" is stored as given.
#include "game/kiv.h"

KIV_SCRIPT(scenario_16_tutorial) {
    Line(1); Script(script_mystery_ext, 1, Str("downtown"),
                    Str("There's one thing everyone\r\n\tin the school is talking about.\r\n\r\n\tAnother girl from your area\r\n\thas gone missing."),
                    Str("Could there be anything\r\n\tconnecting all the missing\r\n\tpeople? I should investigate\r\n\tDOWNTOWN next."), 11, 0);
    Line(2); Script(script_mystery_ext, 2, Str("school"),
                    Str("Asking around neighborhood\r\n\tgot you some results.\r\n\r\n\tIt seems that all the girls\r\n\thave attended the same school."),
                    Str("Let's check out for\r\n\tany clues there."), 10, 0);
    Line(3); Script(script_mystery_ext, 3, Str("school"),
                    Str("All missing girls were\r\n\tapparently members of the\r\n\tswimming team. \r\n\r\n\tMaybe someone saw the\r\n\tkidnapper stalking them?"),
                    Str("Checking out SCHOOL's\r\n\tpool area is a good idea."), 14, 0);
    Line(4); Script(script_mystery_ext, 4, 10,
                    Str("You find a notebook\r\n\tcontaining handwritten notes\r\n\tabout swimming club and mermaids."),
                    Str("It's a clue! The kidnapper must\r\n\tbe working at SCHOOL."), 11, 0);
    Line(5); Script(script_mystery_ext, 5, Str("downtown"),
                    Str("Whoever the kidnapper may be,\r\n\tthey seem really obsessed about\r\n\tmermaids.\r\n\r\n\tInside the science lab, you find\r\n\ta plan of the town's sewer system."),
                    Str("Someone has marked a path leading\r\n\tfrom the sea to the school building."), 11, 0);
    Line(6); Script(script_mystery_ext, 6, Str("downtown"),
                    Str("A weird apathy has seem to\r\n\tinfect every adult you ask\r\n\tfor help."),
                    Str("You will have to deal\r\n\twith it alone."), 11, 0);
    Line(7); Script(script_mystery_ext, 7, Str("school"),
                    Str("You compare the sewer plan\r\n\twith school map and it\r\n\tsuddenly dawns on you..."),
                    Str("School basement! That must\r\n\tbe the place the kidnapper\r\n\tis keeping missing swimmers!"), 11, 0);
    Line(8); Script(script_mystery_ext, 8, Str("end"),
                    Str("There is no turning\r\n\tback now.\r\n\r\n\tGod, let's hope she\r\n\tis alright..."), Str(""), 14, 3);
    return result;
}
