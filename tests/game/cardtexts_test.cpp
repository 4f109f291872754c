// The item, perk and enemy text tables: every array they write, element by
// element, over fixture grids whose every cell names itself, in both language
// columns (the chainsaw's name keeps the first); the newspaper's radio
// number; the enemy table's lookups; arrays held elsewhere keep their
// identity over a rerun; and the rules the shipped English keeps.
#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "BuiltinRecorder.h"
#include "TextTableGolden.h"
#include "game/scripts/texttables/TextTable.h"

namespace cardtexts_test {

namespace {

using namespace text_golden;
namespace rec = builtin_recorder;

// What the item, perk and enemy tables write; the newspaper's radio number
// is 413 here.
const char* const kCardTexts = R"(
[items 904]
weapontag = small:2-12
trnsl_weapongeneric = small:13-16
trnsl_steakknife = small:19 ; "" ; small:20 ; 0 ; small:21 ; 0*5 ; small:22 ; small:2+small:3+small:4
trnsl_camera = small:23 ; small:17+'###'+small:24+'#'+san:27 ; small:25 ; 0 ; small:26 ; 0*5 ; small:27 ; small:28
trnsl_steelpipe = small:32 ; small:31+'###'+small:33 ; small:34 ; 0 ; small:35 ; 0*5 ; small:36 ; small:30+small:29
trnsl_nicering = small:37 ; small:18+'###'+small:38 ; small:39 ; 0 ; small:40 ; 0*5 ; small:41 ; small:42
trnsl_kendohelmet = small:44 ; small:17+'###'+small:45 ; small:46 ; 0 ; small:47 ; 0*5 ; small:48 ; small:43
trnsl_sewingkit = small:50 ; small:51+'###'+small:52 ; small:53 ; 0 ; small:54 ; 0*5 ; small:55 ; small:49
trnsl_backpack = small:91 ; small:17+'###'+small:92 ; small:93 ; 0*7 ; small:94 ; small:56
trnsl_winebottle = small:95 ; small:90+'###'+small:96 ; small:97 ; 0 ; small:98 ; 0*5 ; small:97 ; small:57+small:58
trnsl_cigarettes = small:99 ; small:90+'###'+small:100 ; small:101 ; 0 ; small:102-105 ; 0*2 ; small:101 ; small:57
trnsl_smallcandle = small:106-108 ; 0*7 ; small:109 ; small:12+small:3+small:11
trnsl_carpenterhammer = small:110-112 ; 0 ; small:113 ; 0*5 ; small:114 ; small:5+small:3+small:9
trnsl_holycandle = small:115 ; small:90+'###'+small:116 ; small:117 ; 0 ; small:118 ; small:119 ; 0*4 ; small:120 ; small:12+small:59
trnsl_mummifiedheart = small:121 ; small:90+'###'+small:122 ; small:123 ; 0 ; small:124 ; small:125 ; 0*4 ; small:126 ; small:12+small:60
trnsl_humansuit = small:127 ; small:17+'###' ; small:128 ; 0*7 ; "" ; small:43+small:60
trnsl_librarynotes = small:129 ; small:90+'###'+small:130 ; small:131 ; 0 ; small:132 ; small:545 ; small:546 ; 0*3 ; small:133 ; small:61
trnsl_policerevolver = small:134-136 ; 0 ; small:137 ; small:138 ; 0*4 ; small:139 ; small:62+small:7+small:3+small:10
trnsl_flaregun = small:140 ; small:90+'###'+small:141 ; small:142 ; 0 ; small:143 ; small:144 ; 0*4 ; small:145 ; small:28
trnsl_flashlight = small:146 ; small:17+'###'+small:147 ; small:148 ; 0*7 ; small:149 ; small:28+small:63
trnsl_painkiller = small:150 ; small:90+'###'+small:151 ; small:152 ; 0*7 ; small:153 ; small:57+small:49
trnsl_bluegem = small:154 ; small:51+'###'+small:155 ; small:156 ; 0 ; small:51+'###'+small:157 ; 0*5 ; small:158 ; small:64
trnsl_boxcutter = small:159 ; "" ; small:160 ; 0*7 ; small:161 ; small:2+small:3+small:4
trnsl_longpigsteak = small:162 ; small:90+'###'+small:163 ; small:164 ; 0 ; small:165 ; 0*5 ; small:166 ; small:65
trnsl_cassetteplayer = small:167-170
trnsl_cassettea = small:171 ; small:90+'###'+small:172 ; small:173 ; 0*7 ; "" ; small:68
trnsl_cassetteb = small:174
trnsl_lumpofflesh = small:175 ; small:90+'###'+small:176 ; small:177 ; 0 ; small:178 ; small:179 ; 0*4 ; small:180 ; small:49+small:66
trnsl_ritualmask = small:181 ; small:17+'###'+small:182 ; small:183 ; 0 ; small:184 ; 0*5 ; small:185 ; small:43+small:67
trnsl_grimoire = small:186 ; small:90+'###'+small:187 ; small:188-192 ; 0*3 ; small:193 ; small:61
trnsl_ritualdagger = small:194-196 ; 0 ; small:197 ; 0*5 ; small:198 ; small:12+small:3+small:11
trnsl_humanskull = small:199 ; small:17+'###'+small:200 ; small:201 ; 0 ; small:202-204 ; 0*3 ; small:205 ; small:67+small:62
trnsl_glasseye = small:206 ; small:51+'###'+small:207 ; small:208 ; 0 ; small:209-211 ; 0*3 ; small:212 ; small:67
trnsl_katana = small:213 ; "" ; small:214 ; 0*7 ; small:215 ; small:2+small:6+small:9
trnsl_bonesaw = small:216-218 ; 0*7 ; "" ; small:2+small:3+small:11
trnsl_curseddoll = small:219 ; small:90+'###'+small:220 ; small:221 ; 0 ; small:222 ; 0*5 ; small:223 ; small:73+small:67
trnsl_emptybottle = small:224 ; small:51+'###'+small:225 ; small:226 ; 0*7 ; "" ; small:70
trnsl_bottlesludge = small:227 ; small:51+'###'+small:228 ; small:229 ; 0*7 ; "" ; small:71+small:58
trnsl_bottlemilk = small:230 ; small:90+'###'+small:231 ; small:232 ; 0 ; small:233 ; 0*5 ; small:234 ; small:65+small:58
trnsl_ritualrobe = small:235 ; small:18+'###'+small:236 ; small:237 ; 0*7 ; small:238 ; small:67
trnsl_champagne = small:239 ; small:90+'###'+small:240 ; small:241 ; 0*7 ; small:242 ; small:65+small:57
trnsl_foresttapes = small:243 ; small:51+'###'+small:244 ; small:245 ; 0*7 ; "" ; small:64+small:28
trnsl_dustofseeing = small:246 ; small:51+'###'+small:247 ; small:248 ; 0 ; small:249 ; 0*5 ; small:250 ; small:12+small:72
trnsl_prescriptionpills = small:251 ; small:90+'###'+small:252 ; small:253 ; 0 ; small:254 ; 0*5 ; small:255 ; small:49+small:57
trnsl_stalkersmask = small:256 ; small:17+'###'+small:257 ; small:258 ; 0*7 ; "" ; small:43
trnsl_baseballbat = small:259 ; "" ; small:260 ; small:261 ; 0*6 ; small:262 ; small:5+small:6+small:9
trnsl_foreigncigarettes = small:263 ; small:90+'###'+small:100 ; small:101 ; 0 ; small:102-104 ; 0*3 ; "" ; small:57
trnsl_librarybook = small:264 ; small:90+'###'+small:265 ; small:266 ; 0*7 ; small:267 ; small:61
trnsl_pancakes = small:268 ; small:51+'###'+small:269 ; small:270 ; 0*7 ; small:271 ; small:65
trnsl_curiouspackage = small:272 ; small:51+'###'+small:273 ; small:274 ; 0*7 ; small:275 ; small:64
trnsl_armyknife = small:276 ; "" ; small:277 ; 0 ; small:278 ; 0*5 ; small:279 ; small:2+small:3+small:10
trnsl_eldritchamulet = small:280 ; small:17+'###'+small:281 ; small:282 ; 0*7 ; small:283 ; small:12+small:74
trnsl_cursedcartridge = small:284 ; small:18+'###'+small:285 ; "" ; 0*7 ; "" ; small:28+small:74
trnsl_cursedstatuette = small:286 ; small:51+'###'+small:287 ; "" ; 0*7 ; "" ; small:67+small:12
trnsl_pocketknife = small:288 ; small:90+'###'+small:289 ; small:290 ; 0 ; small:547 ; small:548 ; 0*4 ; small:291 ; small:56+small:2
trnsl_scalpel = small:292 ; "" ; "" ; 0*7 ; "" ; small:2+small:3+small:11
trnsl_luckyearrings = small:293 ; small:18+'###'+small:294 ; small:295 ; 0*7 ; small:296 ; small:42+small:75
trnsl_corpsedust = small:297 ; small:90+'###'+small:298 ; small:299 ; 0 ; small:301 ; small:300 ; 0*4 ; "" ; small:67
trnsl_huntingrifle = small:302-304 ; 0*7 ; small:304 ; small:62+small:7+small:6+small:10
trnsl_happicoat = small:305 ; small:18+'###'+small:306 ; small:307 ; 0*7 ; small:296 ; small:43+small:75
trnsl_taiyaki = small:308 ; small:90+'###'+small:309 ; small:310 ; 0*7 ; small:310 ; small:65+small:75
trnsl_woodenbat = small:311 ; "" ; small:260 ; 0 ; small:312 ; 0*5 ; small:313 ; small:5+small:6+small:9
trnsl_map = small:314 ; small:18+'###'+small:315 ; small:316-319 ; 0*4 ; small:320 ; small:76
trnsl_prescription = small:321 ; small:51+'###'+small:322 ; small:323 ; 0 ; small:90+'###'+small:324 ; small:549-551 ; 0*2 ; small:325 ; small:64+small:76
trnsl_branch = small:326-328 ; 0*7 ; "" ; small:5+small:3+small:9
trnsl_compass = small:329 ; small:18+'###'+small:330 ; small:331 ; small:332 ; 0*6 ; small:333 ; small:77
trnsl_energydrink = small:334 ; small:90+'###'+small:335 ; small:336 ; 0*7 ; "" ; small:65+small:49
trnsl_salt = small:337 ; small:90+'###'+small:338 ; small:339 ; 0 ; small:340 ; 0*5 ; "" ; small:65+small:59
trnsl_straightrazor = small:341 ; "" ; small:342 ; 0 ; small:343 ; 0*5 ; small:344 ; small:2+small:3+small:10
trnsl_prayerbeads = small:345 ; small:18+'###'+small:346 ; small:347 ; 0*7 ; small:348 ; small:77+small:59
trnsl_brokenbottle = small:349-351 ; 0*7 ; small:352 ; small:2+small:3+small:4
trnsl_friendsdiary = small:353 ; "" ; small:354 ; 0 ; small:355-358
trnsl_canofacid = small:359 ; small:90+'###'+small:360 ; "" ; 0 ; small:361 ; small:362 ; 0*4 ; small:363 ; small:78+small:71
trnsl_tinykey = small:364 ; small:51+'###'+small:365 ; "" ; 0*7 ; "" ; small:64+small:56
trnsl_goblet = small:366 ; small:51+'###'+small:367 ; small:368 ; 0*7 ; "" ; small:64+small:70
trnsl_smellymeat = small:369 ; small:51+'###'+small:370 ; small:371 ; small:372 ; 0*6 ; small:373 ; small:65
trnsl_crowbar = small:374 ; "" ; small:375 ; 0*7 ; "" ; small:5+small:6+small:9
trnsl_fireaxe = small:376 ; "" ; small:377 ; 0*7 ; small:378 ; small:2+small:6+small:9
trnsl_newcassettec = small:379
trnsl_switchblade = small:380 ; small:713 ; "" ; 0*7 ; "" ; small:2+small:3+small:4
trnsl_lighthousekeya = small:381+' A' ; small:51+'###'+small:382 ; "" ; 0*7 ; "" ; small:64
trnsl_lighthousekeyb = small:381+' B' ; small:51+'###'+small:382 ; "" ; 0*7 ; "" ; small:64
trnsl_lighthousekeyc = small:381+' C' ; small:51+'###'+small:382 ; "" ; 0*7 ; "" ; small:64
trnsl_lighthousekeyd = small:381+' D' ; small:51+'###'+small:382 ; "" ; 0*7 ; "" ; small:64
trnsl_lighthousekeye = small:381+' E' ; small:51+'###'+small:382 ; "" ; 0*7 ; "" ; small:64
trnsl_karukosamask = small:383 ; small:17+'###'+small:384 ; small:385 ; 0*7 ; small:386 ; small:43+small:75
trnsl_ancientring = small:387 ; small:18+'###'+small:388 ; "" ; 0*7 ; small:389 ; small:42+small:66
trnsl_shovel = small:390 ; small:391 ; "" ; 0 ; small:392 ; 0*5 ; "" ; small:5+small:6+small:9
trnsl_bandage = small:393 ; small:51+'###'+small:394 ; "" ; 0 ; small:395 ; 0*5 ; "" ; small:49+small:79
trnsl_scissors = small:396 ; small:397 ; "" ; 0 ; small:398 ; 0*5 ; "" ; small:2+small:3+small:11
trnsl_torch = small:399 ; small:400 ; "" ; 0*7 ; "" ; small:8+small:3+small:10
trnsl_crestfallenmask = small:401 ; small:18+'###'+small:402 ; "" ; 0*7 ; "" ; small:43+small:66
trnsl_vigilpamphlet = small:403 ; small:51 ; "" ; 0 ; small:404-414
trnsl_meatcleaver = small:415 ; hal:118 ; small:416 ; 0 ; small:417 ; 0*5 ; small:418 ; small:2+small:3+small:9
trnsl_blackhair = small:419 ; small:90+'###'+small:420 ; small:421 ; 0 ; small:422 ; small:423 ; 0*4 ; small:424 ; small:67+small:60
trnsl_sewingkithair = small:425 ; small:90+'###'+small:426 ; small:53 ; 0 ; small:54 ; 0*5 ; small:55 ; small:49+small:67
trnsl_tomeofrot = small:427 ; small:90+'###'+small:428 ; "" ; 0 ; small:429 ; small:430 ; 0*4 ; small:431 ; small:61+small:67
trnsl_fatalflora = small:432 ; small:90+'###'+small:433 ; "" ; 0*7 ; small:434 ; small:61
trnsl_dogtreats = small:435 ; small:51+'###'+small:436 ; small:437 ; 0*7 ; small:438 ; small:65+small:80
trnsl_gruesometotem = small:439 ; small:18+'###'+small:440 ; small:441 ; 0*7 ; "" ; small:67+small:74
trnsl_painmedication = small:442 ; small:51+'###'+small:443 ; small:444 ; 0*7 ; "" ; small:49+small:57
trnsl_experimentaldrug = small:445 ; small:90+'###'+small:446 ; small:447 ; 0*7 ; "" ; small:49+small:57
trnsl_rodovezoheraldjune71 = small:448 ; 0 ; small:449+' '413Hz''
trnsl_architectsjournalfebruary82 = small:450 ; 0 ; small:451
trnsl_rentedbooks = small:452
trnsl_extraammo = small:453 ; small:90+'###'+small:454 ; "" ; 0*7 ; "" ; small:81+small:62
trnsl_sportrifle = small:455 ; small:456 ; "" ; 0*7 ; small:457 ; small:62+small:7+small:6+small:10
trnsl_burntnotes = small:458 ; 0 ; small:459
trnsl_bottlewater = small:460 ; small:90+'###'+small:461 ; "" ; 0 ; small:462 ; 0*5 ; small:463 ; small:65+small:58
trnsl_medicalkit = small:464 ; small:90+'###'+small:465 ; small:466 ; 0 ; small:467 ; small:468 ; 0*4 ; "" ; small:49+small:82
trnsl_oldshotgun = small:469-471 ; 0 ; small:137 ; small:472 ; 0*4 ; small:473 ; small:62+small:7+small:6+small:10
trnsl_softdrink = small:474 ; small:90+'###'+small:475 ; small:476 ; 0*7 ; small:477 ; small:65+small:58
trnsl_rockring = small:478 ; small:18+'###'+small:479 ; small:480 ; 0*7 ; small:481 ; small:42+small:67
trnsl_patinaring = small:482 ; small:18+'###'+small:483 ; small:484 ; 0*7 ; small:485 ; small:42+small:67
trnsl_demonmask = small:486 ; small:17+'###'+small:487 ; "" ; 0*7 ; "" ; small:43+small:67
trnsl_flamethrower = small:488 ; small:489 ; "" ; 0*7 ; "" ; small:8+small:6+small:10
trnsl_inspiringnovel = small:490 ; small:90+'###'+small:491 ; small:492 ; 0*7 ; "" ; small:61+small:83
trnsl_onyxmedallion = small:493 ; small:18+'###'+small:494 ; "" ; small:495 ; 0*6 ; small:496 ; small:42+small:84
trnsl_necronomicon = small:497-499
trnsl_brick = small:500 ; small:712 ; "" ; 0*7 ; "" ; small:5+small:3+small:4
trnsl_oldcoin = small:501 ; small:90+'###'+small:502 ; "" ; 0 ; small:503 ; 0*5 ; "" ; small:49+small:67
trnsl_heavydutyflashlight = small:504 ; small:505 ; "" ; 0*7 ; "" ; small:5+small:3+small:11
trnsl_monkeywrench = small:506 ; small:507 ; "" ; 0*7 ; "" ; small:5+small:3+small:9
trnsl_bronzecrucifix = small:508 ; small:17+'###'+small:509 ; "" ; 0 ; small:554 ; 0*5 ; "" ; small:42+small:59
trnsl_skeletonkey = small:510 ; small:90+'###'+small:511 ; "" ; 0*7 ; "" ; small:85+small:66
trnsl_handcuffs = small:512 ; small:90+'###'+small:513 ; "" ; 0 ; small:514 ; 0*5 ; "" ; dec:77
trnsl_rustysickle = small:515 ; small:516 ; "" ; 0*7 ; "" ; small:2+small:3+small:4
trnsl_forestnote = small:517 ; "" ; '...' ; small:518 ; small:519
trnsl_gobletblood = small:520 ; small:90+'###'+small:521 ; small:522 ; 0 ; small:523 ; small:524 ; 0*4 ; "" ; small:64+small:70+small:66
trnsl_bottleblood = small:525 ; small:90+'###'+small:526 ; "" ; 0*7 ; "" ; small:58+small:70
trnsl_occultdiary = small:527 ; small:90+'###'+small:528 ; "" ; 0 ; small:529 ; 0*5 ; "" ; small:61+small:67+small:83
trnsl_ritualmaskpumpkin = small:530 ; small:17+'###'+small:531 ; small:532 ; 0 ; small:533 ; small:534 ; 0*4 ; small:535 ; small:43+small:67+small:65
trnsl_spiralhood = small:536 ; small:18+'###'+small:537 ; "" ; 0*7 ; small:538 ; small:43+small:67
trnsl_luckybat = small:543 ; small:544 ; "" ; 0*7 ; "" ; small:5+small:6+small:9
trnsl_hospitalpass = small:556 ; small:51+'###'+small:557 ; small:558 ; 0 ; "" ; 0*5 ; small:559 ; small:76+small:62
trnsl_semiauto = small:560-562 ; 0 ; small:137 ; small:138 ; 0*4 ; small:563 ; small:62+small:7+small:3+small:9
trnsl_armsling = small:564 ; small:17+'###'+small:565 ; small:566 ; 0*7 ; small:567 ; small:49+small:79
trnsl_rosary = small:568 ; small:18+'###'+small:569 ; small:570 ; 0*7 ; small:571 ; small:42+small:59
trnsl_chainsawnofuel = small:572 ; small:51+'###'+small:573 ; small:574 ; 0*7 ; small:575 ; small:78
trnsl_fuel = small:576 ; small:51+'###'+small:577 ; small:578 ; 0 ; small:579 ; small:580 ; 0*4 ; small:581 ; small:78+small:70
trnsl_chainsaw = small:582@0 ; "" ; small:583 ; 0*7 ; small:584 ; small:2+small:6+small:9
trnsl_researchnotes = small:585 ; 0 ; small:586
trnsl_vastelsgolonka = small:700 ; small:90+'###'+small:701 ; small:702 ; 0 ; "" ; 0*5 ; "" ; small:65
trnsl_stuffedtoy = yon:1 ; small:90+'###'+yon:2 ; "" ; 0 ; yon:3 ; 0*5 ; "" ; small:73+small:59
trnsl_fleshytoy = yon:4 ; small:18+'###'+yon:5 ; "" ; 0*7 ; "" ; small:73+small:84
trnsl_cookbook = chl:166-168
trnsl_mysteryyakitori = small:703 ; small:90+'###'+small:704 ; small:705 ; 0 ; "" ; 0*5 ; "" ; small:65
trnsl_kiriesbag = hal:6 ; small:51+'###'+hal:7 ; hal:8 ; 0 ; hal:9 ; 0*5 ; hal:10 ; small:67+small:83
trnsl_aikosplush = hal:11 ; small:18+'###'+hal:12 ; hal:13 ; 0 ; "" ; 0*5 ; hal:14 ; small:73+small:83
trnsl_cigarettecase = hal:15 ; small:51+'###'+hal:16 ; hal:17 ; 0 ; hal:18 ; 0*5 ; hal:19 ; small:57+small:83
trnsl_vanitymirror = hal:20 ; small:18+'###'+hal:21 ; hal:22 ; 0 ; hal:23 ; 0*5 ; hal:24 ; small:59+small:83
trnsl_filmroll = hal:25 ; small:90+'###'+hal:26 ; hal:27 ; 0 ; hal:28 ; hal:29 ; 0*4 ; hal:30 ; small:28+small:83
trnsl_anatomybook = hal:31 ; small:90+'###'+hal:32 ; hal:33 ; 0 ; hal:34 ; 0*5 ; hal:35 ; small:61+small:83
trnsl_guitar = hal:36 ; small:51+'###'+hal:37 ; hal:38 ; 0 ; hal:39 ; 0*5 ; hal:40 ; small:84+small:83
trnsl_blessedshell = hal:41 ; small:90+'###'+hal:42 ; hal:43 ; 0 ; hal:44 ; hal:45 ; 0*4 ; hal:46 ; small:74+small:83
trnsl_bible = hal:47 ; small:51+'###'+hal:48 ; hal:49 ; 0 ; hal:50 ; hal:51 ; 0*4 ; hal:52 ; small:61+small:83
trnsl_ayakaschalk = hal:53 ; small:18+'###'+hal:54 ; hal:55 ; 0*7 ; hal:56 ; small:67+small:83
trnsl_bookstrap = hal:57 ; small:18+'###'+hal:58 ; hal:59 ; 0*7 ; hal:60 ; small:70+small:83
trnsl_checkbook = hal:61 ; small:90+'###'+hal:62 ; hal:63 ; 0 ; hal:64 ; 0*5 ; hal:65 ; small:61+small:83
trnsl_baseball = hal:66 ; small:90+'###'+hal:67 ; hal:68 ; 0 ; hal:69 ; 0*5 ; hal:70 ; small:70+small:83
trnsl_favoritesnacks = hal:71 ; small:90+'###'+hal:72 ; hal:73 ; 0 ; hal:74 ; 0*5 ; hal:75 ; small:70+small:83
[upgrade 153]
trnsl_upgrade_basic = perk:1
trnsl_upgrade = 0 ; perk:2 ; perk:4 ; perk:7 ; perk:10 ; perk:12 ; perk:14 ; perk:16 ; perk:19 ; perk:21 ; perk:23 ; perk:25 ; perk:27 ; perk:29 ; perk:32 ; perk:34 ; perk:36 ; perk:38 ; perk:40 ; perk:42 ; perk:44 ; perk:46 ; perk:48 ; perk:50 ; 0 ; perk:53 ; perk:55 ; perk:57 ; perk:60 ; perk:63 ; perk:65 ; perk:67 ; perk:69 ; perk:71 ; perk:73 ; "" ; perk:75 ; perk:78 ; perk:81 ; perk:83 ; perk:85 ; perk:87 ; perk:89 ; perk:91 ; perk:93 ; perk:95 ; perk:97 ; perk:99 ; perk:101 ; perk:104 ; perk:107 ; perk:109 ; ichi:10 ; ichi:12 ; ichi:14 ; perk:111 ; perk:114 ; perk:117 ; perk:120 ; perk:122 ; perk:124 ; perk:127 ; perk:129 ; perk:131 ; perk:133 ; perk:135 ; perk:137 ; san:13 ; san:15 ; san:17
trnsl_upgrade_name = 0 ; perk:3 ; perk:5 ; perk:8 ; perk:11 ; perk:13 ; perk:15 ; perk:17 ; perk:20 ; perk:22 ; perk:24 ; perk:26 ; perk:28 ; perk:30 ; perk:33 ; perk:35 ; perk:37 ; perk:39 ; perk:41 ; perk:43 ; perk:45 ; perk:47 ; perk:49 ; perk:51 ; 0 ; perk:54 ; perk:56 ; perk:58 ; perk:61 ; perk:64 ; perk:66 ; perk:68 ; perk:70 ; perk:72 ; perk:74 ; "" ; perk:76 ; perk:79 ; perk:82 ; perk:84 ; perk:86 ; perk:88 ; perk:90 ; perk:92 ; perk:94 ; perk:96 ; perk:98 ; perk:100 ; perk:102 ; perk:105 ; perk:108 ; perk:110 ; ichi:11 ; ichi:13 ; ichi:15 ; perk:112 ; perk:115 ; perk:118 ; perk:121 ; perk:123 ; perk:125 ; perk:128 ; perk:130 ; perk:132 ; perk:134 ; perk:136 ; perk:138 ; san:14 ; san:16 ; san:18
trnsl_upgrade_extra = 0*2 ; perk:6 ; perk:9 ; 0*3 ; perk:18 ; 0*5 ; perk:31 ; 0*9 ; perk:52 ; 0*3 ; perk:59 ; perk:62 ; 0*7 ; perk:77 ; perk:80 ; 0*10 ; perk:103 ; perk:106 ; 0*5 ; perk:113 ; perk:116 ; perk:119 ; 0*2 ; perk:126 ; 0*5 ; perk:139
[enemies 1290]
e00_text = enm:21-32
e00_ritual = enm:33-38
e01_setup = enm:39-41 ; enm:1+enm:2+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:42
e01_subtitle = none
e01_telegraph = enm:43 ; enm:44
e01 = 0 ; enm:45-49
e02_setup = enm:50-52 ; enm:5+enm:2+'#'+enm:6+' '+enm:8 ; enm:53 ; enm:54
e02_subtitle = none
e02_telegraph = enm:55 ; enm:56
e02 = 0 ; enm:57-61
e03_setup = enm:62-64 ; enm:9+enm:2+'#'+enm:6+' '+enm:10 ; enm:20 ; enm:65
e03_subtitle = none
e03_telegraph = enm:66 ; enm:67
e03 = 0 ; enm:68-72 ; 0*2 ; enm:73
e04_setup = enm:74-76 ; enm:5+enm:3+'#'+enm:6+' '+enm:11 ; enm:77 ; enm:78
e04_subtitle = none
e04_telegraph = "" ; ""
e04 = 0 ; enm:79-81 ; "" ; "" ; 0*2 ; enm:82
e05_setup = enm:83-85 ; enm:12+enm:4+'#'+enm:6+' '+enm:10 ; enm:86 ; enm:87
e05_subtitle = none
e05_telegraph = "" ; ""
e05 = 0 ; enm:88-90 ; "" ; "" ; 0*2 ; enm:91
e06_setup = enm:92-94 ; enm:14+enm:3+'#'+enm:6+' '+enm:10 ; enm:95 ; enm:96
e06_subtitle = none
e06_telegraph = "" ; ""
e06 = 0 ; enm:97-99 ; "" ; "" ; 0*2 ; ""
e07_setup = enm:100-102 ; enm:1+enm:3+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:103
e07_subtitle = none
e07_telegraph = enm:104 ; enm:105
e07 = 0 ; enm:106-110 ; 0*2 ; enm:111
e08_setup = enm:112-114 ; enm:5+enm:2+'#'+enm:6+' '+enm:10 ; enm:115 ; enm:116
e08_subtitle = none
e08_telegraph = enm:117 ; enm:118
e08 = 0 ; enm:119-123 ; 0*2 ; enm:124
e09_setup = enm:125-127 ; enm:14+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:128
e09_subtitle = none
e09_telegraph = enm:129 ; enm:130
e09 = 0 ; enm:131-135
e10_setup = enm:136-138 ; enm:1+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:139
e10_subtitle = none
e10_telegraph = enm:140 ; enm:141
e10 = 0 ; enm:142-146
ex01_setup = enm:147-149 ; enm:5+enm:3+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:150
ex01_subtitle = none
ex01_telegraph = "" ; ""
ex01 = 0 ; enm:151-153 ; "" ; ""
e11_setup = enm:154-156 ; enm:1+enm:2+'#'+enm:6+' '+enm:8 ; enm:157 ; enm:158
e11_subtitle = none
e11_telegraph = "" ; ""
e11 = 0 ; enm:159-161 ; "" ; ""
e12_setup = enm:162-164 ; enm:5+enm:3+'#'+enm:6+' '+enm:4 ; enm:165 ; enm:166
e12_subtitle = none
e12_telegraph = "" ; ""
e12 = 0 ; enm:167-169 ; "" ; ""
e13_setup = enm:170 ; enm:171 ; enm:15 ; enm:18+enm:2+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:172
e13_subtitle = none
e13_telegraph = enm:173 ; enm:174
e13 = 0 ; enm:175-179
e14_setup = enm:180 ; enm:181 ; enm:15 ; enm:12+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:182
e14_subtitle = none
e14_telegraph = "" ; ""
e14 = 0 ; enm:183-185 ; "" ; ""
e15_setup = enm:186-188 ; enm:5+enm:3+'#'+enm:6+' '+enm:7 ; enm:16 ; enm:189
e15_subtitle = none
e15_telegraph = enm:190 ; enm:191
e15 = 0 ; enm:192-196
e16_setup = enm:197-199 ; enm:5+enm:3+'#'+enm:6+' '+enm:11 ; enm:200 ; enm:201
e16_subtitle = none
e16_telegraph = "" ; ""
e16 = 0 ; enm:202-204 ; "" ; ""
e17_setup = enm:205-207 ; enm:5+enm:3+'#'+enm:6+' '+enm:11 ; enm:16 ; enm:208
e17_subtitle = none
e17_telegraph = "" ; ""
e17 = 0 ; enm:209-211 ; "" ; ""
e18_setup = enm:212 ; enm:213 ; enm:15 ; enm:14+enm:4+'#'+enm:6+' '+enm:11 ; enm:13 ; enm:214
e18_subtitle = none
e18_telegraph = enm:215 ; enm:216
e18 = 0 ; enm:217-221
e19_setup = enm:222 ; enm:223 ; enm:64 ; enm:9+enm:2+'#'+enm:6+' '+enm:4 ; enm:20 ; enm:224
e19_subtitle = none
e19_telegraph = "" ; ""
e19 = 0 ; enm:225-227 ; "" ; ""
e20_setup = enm:228-230 ; enm:5+enm:2+'#'+enm:6+' '+enm:7 ; enm:231 ; enm:232
e20_subtitle = none
e20_telegraph = enm:233 ; enm:234
e20 = 0 ; enm:235-239 ; 0*2 ; enm:240
e21_setup = enm:241-243 ; enm:12+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:244
e21_subtitle = none
e21_telegraph = "" ; ""
e21 = 0 ; enm:247-249 ; "" ; ""
e22_setup = enm:250-252 ; enm:18+enm:2+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:253
e22_subtitle = none
e22_telegraph = "" ; ""
e22 = 0 ; enm:256-258 ; "" ; ""
e23_setup = enm:259 ; enm:260 ; enm:76 ; enm:5+enm:2+'#'+enm:6+' '+enm:8 ; enm:77 ; enm:261
e23_subtitle = none
e23_telegraph = "" ; ""
e23 = 0 ; enm:262-264 ; "" ; "" ; 0*2 ; enm:265
e24_setup = enm:266 ; enm:267 ; enm:188 ; enm:5+enm:3+'#'+enm:6+' '+enm:11 ; enm:16 ; enm:268
e24_subtitle = none
e24_telegraph = enm:269 ; enm:270
e24 = 0 ; enm:271-275
e25_setup = enm:276 ; enm:277 ; enm:114 ; enm:17+enm:3+'#'+enm:6+' '+enm:8 ; enm:115 ; enm:278
e25_subtitle = none
e25_telegraph = "" ; ""
e25 = 0 ; enm:279-281 ; "" ; ""
e26_setup = enm:282 ; enm:283 ; enm:15 ; enm:1+enm:4+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:284
e26_subtitle = none
e26_telegraph = enm:285 ; enm:286
e26 = 0 ; enm:287-291
e27_setup = enm:292 ; enm:293 ; enm:188 ; enm:14+enm:4+'#'+enm:6+' '+enm:11 ; enm:16 ; enm:294
e27_subtitle = none
e27_telegraph = enm:295 ; enm:296
e27 = 0 ; enm:297-301
e28_setup = enm:302-304 ; enm:1+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:305
e28_subtitle = none
e28_telegraph = enm:306 ; enm:307
e28 = 0 ; enm:308-312
e29_setup = enm:313 ; enm:126 ; enm:127 ; enm:14+enm:2+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:128
e29_subtitle = none
e29_telegraph = enm:129 ; enm:130
e29 = 0 ; enm:131-135
e30_setup = enm:314-316 ; enm:1+enm:2+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:317
e30_subtitle = none
e30_telegraph = enm:318 ; enm:319
e30 = 0 ; enm:320-324
e31_setup = enm:325 ; enm:326 ; enm:188 ; enm:1+enm:3+'#'+enm:6+' '+enm:7 ; enm:16 ; enm:327
e31_subtitle = none
e31_telegraph = "" ; ""
e31 = 0 ; enm:209-211 ; "" ; ""
e32_setup = enm:328 ; enm:329 ; enm:188 ; enm:18+enm:2+'#'+enm:6+' '+enm:10 ; enm:16 ; enm:330
e32_subtitle = none
e32_telegraph = "" ; ""
e32 = 0 ; enm:331-333 ; "" ; ""
e33_setup = enm:334-336 ; enm:1+enm:4+'#'+enm:6+' '+enm:8 ; enm:337 ; enm:338
e33_subtitle = none
e33_telegraph = "" ; ""
e33 = 0 ; enm:339-341 ; "" ; ""
e34_setup = enm:342
e34_subtitle = none
e34_telegraph = none
e34 = none
e35_setup = enm:343
e35_subtitle = none
e35_telegraph = none
e35 = none
e36_setup = enm:344 ; enm:345 ; enm:15 ; enm:18+enm:3+'#'+enm:6+' '+enm:11 ; enm:13 ; enm:346
e36_subtitle = none
e36_telegraph = enm:347 ; enm:348
e36 = 0 ; enm:349-353
e37_setup = enm:354 ; enm:355 ; enm:15 ; enm:1+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:356
e37_subtitle = none
e37_telegraph = "" ; ""
e37 = 0 ; enm:357-359 ; "" ; ""
e38_setup = enm:360
e38_subtitle = none
e38_telegraph = none
e38 = none
e39_setup = enm:361 ; enm:362 ; enm:15 ; enm:1+enm:4+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:363
e39_subtitle = none
e39_telegraph = "" ; ""
e39 = 0 ; enm:364-366 ; "" ; ""
e40_setup = enm:367-369 ; enm:1+enm:4+'#'+enm:6+' '+enm:8 ; enm:370 ; enm:371
e40_subtitle = none
e40_telegraph = enm:372 ; enm:373
e40 = 0 ; enm:374-378
e41_setup = enm:379-381 ; enm:12+enm:2+'#'+enm:6+' '+enm:10 ; enm:382 ; enm:383
e41_subtitle = none
e41_telegraph = enm:384 ; enm:385
e41 = 0 ; enm:386-391
e42_setup = enm:392 ; enm:393 ; enm:381 ; enm:18+enm:3+'#'+enm:6+' '+enm:7 ; enm:382 ; enm:394
e42_subtitle = none
e42_telegraph = enm:395 ; enm:396
e42 = 0 ; enm:397-401
e43_setup = enm:402-404 ; enm:5+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:405
e43_subtitle = none
e43_telegraph = "" ; ""
e43 = 0 ; enm:406-408 ; "" ; ""
e44_setup = enm:409 ; enm:126 ; enm:127 ; enm:14+enm:2+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:128
e44_subtitle = none
e44_telegraph = enm:129 ; enm:130
e44 = 0 ; enm:131-135
e45_setup = enm:410-412 ; enm:1+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:413
e45_subtitle = none
e45_telegraph = "" ; ""
e45 = 0 ; enm:414-416 ; "" ; ""
e46_setup = enm:417 ; enm:418 ; enm:15 ; enm:1+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:419
e46_subtitle = enm:420
e46_telegraph = "" ; ""
e46 = 0 ; enm:421-423 ; "" ; ""
e47_setup = enm:424-426 ; enm:1+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:427
e47_subtitle = none
e47_telegraph = enm:428 ; enm:429
e47 = 0 ; enm:430-434
e48_setup = enm:435 ; enm:436 ; enm:188 ; enm:5+enm:2+'#'+enm:6+' '+enm:8 ; enm:16 ; enm:437
e48_subtitle = none
e48_telegraph = "" ; ""
e48 = 0 ; enm:438-440 ; "" ; ""
e49_setup = enm:441 ; enm:442 ; enm:15 ; enm:5+enm:3+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:437
e49_subtitle = none
e49_telegraph = "" ; ""
e49 = 0 ; enm:443-445 ; "" ; ""
e50_setup = enm:446-448 ; enm:14+enm:4+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:449
e50_subtitle = none
e50_telegraph = "" ; ""
e50 = 0 ; enm:450-452 ; "" ; ""
e51_setup = enm:453-455 ; enm:14+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:456
e51_subtitle = none
e51_telegraph = "" ; ""
e51 = 0 ; enm:457-459 ; "" ; ""
e52_setup = enm:460-462 ; enm:12+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:463
e52_subtitle = none
e52_telegraph = "" ; ""
e52 = 0 ; enm:464-466 ; "" ; ""
e53_setup = enm:467-469 ; enm:1+enm:2+'#'+enm:6+' '+enm:10 ; enm:470 ; enm:471
e53_subtitle = none
e53_telegraph = "" ; ""
e53 = 0 ; enm:472-474 ; "" ; ""
e54_setup = enm:475 ; enm:476 ; enm:469 ; enm:1+enm:4+'#'+enm:6+' '+enm:8 ; enm:477 ; enm:471
e54_subtitle = none
e54_telegraph = "" ; ""
e54 = 0 ; enm:478-480 ; "" ; ""
e55_setup = enm:481 ; enm:482 ; enm:469 ; enm:1+enm:4+'#'+enm:6+' '+enm:8 ; enm:483 ; enm:471
e55_subtitle = none
e55_telegraph = "" ; ""
e55 = 0 ; enm:484-486 ; "" ; ""
e56_setup = enm:487 ; enm:488 ; enm:15 ; enm:5+enm:3+'#'+enm:6+' '+enm:7 ; enm:489 ; enm:490
e56_subtitle = none
e56_telegraph = "" ; ""
e56 = 0 ; enm:491-493 ; "" ; ""
e57_setup = enm:494 ; enm:495 ; enm:15 ; enm:5+enm:3+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:496
e57_subtitle = enm:497
e57_telegraph = "" ; ""
e57 = 0 ; enm:498-500 ; "" ; ""
e58_setup = enm:501 ; enm:502 ; enm:85 ; enm:14+enm:3+'#'+enm:6+' '+enm:11 ; enm:86 ; enm:503
e58_subtitle = enm:504
e58_telegraph = "" ; ""
e58 = 0 ; enm:505-507 ; "" ; ""
e59_setup = enm:508-510 ; enm:19+enm:19+'#'+enm:6+' '+enm:19 ; enm:510 ; enm:511
e59_subtitle = enm:512
e59_telegraph = "" ; ""
e59 = 0 ; enm:513-515 ; "" ; ""
e60_setup = enm:516 ; enm:517 ; enm:15 ; enm:17+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:518
e60_subtitle = none
e60_telegraph = "" ; ""
e60 = 0 ; enm:519-521 ; "" ; ""
e61_setup = enm:522-524 ; enm:17+enm:4+'#'+enm:6+' '+enm:10 ; enm:525 ; enm:526
e61_subtitle = none
e61_telegraph = "" ; ""
e61 = 0 ; enm:527-529 ; "" ; ""
e62_setup = enm:530 ; enm:531 ; enm:15 ; enm:17+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:534
e62_subtitle = enm:532 ; enm:533
e62_telegraph = "" ; ""
e62 = 0 ; enm:535-537 ; "" ; "" ; enm:538 ; enm:539
e63_setup = enm:540 ; enm:541 ; enm:15 ; enm:4+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:542
e63_subtitle = none
e63_telegraph = "" ; ""
e63 = 0 ; enm:543-545 ; "" ; ""
e64_setup = enm:546 ; enm:547 ; enm:15 ; enm:17+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:548
e64_subtitle = none
e64_telegraph = "" ; ""
e64 = 0 ; enm:549-551 ; "" ; ""
e65_setup = enm:552 ; enm:553 ; enm:15 ; enm:12+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:554
e65_subtitle = none
e65_telegraph = "" ; ""
e65 = 0 ; enm:555-557 ; "" ; ""
e66_setup = enm:558 ; enm:559 ; enm:15 ; enm:18+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:560
e66_subtitle = none
e66_telegraph = "" ; ""
e66 = 0 ; enm:561-563 ; "" ; ""
e67_setup = enm:564 ; enm:565 ; enm:15 ; enm:1+enm:2+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:566
e67_subtitle = none
e67_telegraph = "" ; ""
e67 = 0 ; enm:567-569 ; "" ; ""
e68_setup = enm:570 ; enm:571 ; enm:15 ; enm:14+enm:4+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:572
e68_subtitle = none
e68_telegraph = "" ; ""
e68 = 0 ; enm:573-575 ; "" ; ""
e69_setup = enm:576 ; enm:577 ; enm:15 ; enm:14+enm:3+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:578
e69_subtitle = none
e69_telegraph = "" ; ""
e69 = 0 ; enm:579-581 ; "" ; ""
e70_setup = enm:582 ; enm:583 ; enm:15 ; enm:1+enm:4+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:584
e70_subtitle = none
e70_telegraph = "" ; ""
e70 = 0 ; enm:585-587 ; "" ; ""
e71_setup = enm:588 ; enm:589 ; enm:15 ; enm:14+enm:3+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:590
e71_subtitle = none
e71_telegraph = "" ; ""
e71 = 0 ; enm:591-593 ; "" ; ""
e72_setup = enm:594-596 ; enm:4+enm:4+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:597
e72_subtitle = none
e72_telegraph = "" ; ""
e72 = 0 ; enm:598-600 ; "" ; ""
e73_setup = enm:601-603 ; enm:5+enm:3+'#'+enm:6+' '+enm:4 ; enm:13 ; enm:604 ; enm:605
e73_subtitle = none
e73_telegraph = "" ; ""
e73 = 0 ; enm:606-608 ; "" ; ""
e74_setup = enm:609-611 ; enm:5+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:612 ; enm:613
e74_subtitle = none
e74_telegraph = "" ; ""
e74 = 0 ; enm:614-616 ; "" ; ""
e75_setup = enm:617 ; enm:618 ; enm:15 ; enm:5+enm:4+'#'+enm:6+' '+enm:7 ; enm:13 ; enm:619 ; enm:618+'#'+enm:620
e75_subtitle = none
e75_telegraph = "" ; ""
e75 = 0 ; enm:621-623 ; "" ; ""
e76_setup = enm:624 ; enm:625 ; enm:15 ; enm:9+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:626
e76_subtitle = enm:627
e76_telegraph = enm:628 ; enm:629
e76 = 0 ; enm:630-634
e77_setup = enm:635 ; enm:636 ; enm:64 ; enm:9+enm:3+'#'+enm:6+' '+enm:11 ; enm:20 ; enm:637
e77_subtitle = enm:638
e77_telegraph = "" ; ""
e77 = 0 ; enm:639-641 ; "" ; ""
e78_setup = enm:642 ; enm:643 ; enm:15 ; enm:1+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:644
e78_subtitle = none
e78_telegraph = "" ; ""
e78 = 0 ; enm:645-647 ; "" ; ""
e79_setup = enm:648 ; enm:649 ; enm:15 ; enm:17+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:650
e79_subtitle = ""
e79_telegraph = "" ; ""
e79 = 0 ; enm:651-653 ; "" ; ""
e80_setup = enm:654 ; enm:655 ; enm:15 ; enm:5+enm:3+'#'+enm:6+' '+enm:11 ; enm:13 ; enm:656
e80_subtitle = ""
e80_telegraph = "" ; ""
e80 = 0 ; enm:657-659 ; "" ; ""
e81_setup = enm:660 ; enm:661 ; enm:15 ; enm:14+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:656
e81_subtitle = enm:662
e81_telegraph = "" ; ""
e81 = 0 ; enm:663-665 ; "" ; ""
e82_setup = ichi:47 ; ichi:48 ; enm:15 ; enm:14+enm:3+'#'+enm:6+' '+enm:10 ; enm:13 ; ichi:49
e82_subtitle = none
e82_telegraph = "" ; ""
e82 = 0 ; ichi:50-52 ; "" ; ""
e83_setup = ichi:53 ; ichi:54 ; enm:15 ; enm:5+enm:4+'#'+enm:6+' '+enm:7 ; enm:13 ; ichi:55
e83_subtitle = ichi:56
e83_telegraph = "" ; ""
e83 = 0 ; ichi:57-59 ; "" ; ""
e84_setup = ichi:60 ; ichi:61 ; enm:15 ; enm:12+enm:2+'#'+enm:6+' '+enm:7 ; enm:13 ; ichi:62
e84_subtitle = none
e84_telegraph = "" ; ""
e84 = 0 ; ichi:63-65 ; "" ; ""
e85_setup = enm:666 ; enm:667 ; enm:15 ; enm:14+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:668
e85_subtitle = ""
e85_telegraph = "" ; ""
e85 = 0 ; enm:669-671 ; "" ; ""
e86_setup = enm:672 ; enm:673 ; enm:15 ; enm:12+enm:3+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:674
e86_subtitle = none
e86_telegraph = "" ; ""
e86 = 0 ; enm:675-677 ; "" ; ""
e87_setup = ichi:36-38 ; enm:14+enm:4+'#'+enm:6+' '+enm:10 ; ichi:39-41
e87_subtitle = ichi:42
e87_telegraph = "" ; ""
e87 = 0 ; ichi:43-45 ; "" ; "" ; ichi:46
e88_setup = go:1 ; go:2 ; enm:13 ; enm:4+enm:4+'#'+enm:6+' '+enm:11 ; enm:15 ; go:3
e88_subtitle = go:4
e88_telegraph = "" ; ""
e88 = 0 ; go:5-7 ; "" ; ""
e89_setup = go:8 ; go:9 ; enm:13 ; enm:5+enm:2+'#'+enm:6+' '+enm:8 ; enm:15 ; go:10
e89_subtitle = none
e89_telegraph = "" ; ""
e89 = 0 ; go:11-13 ; "" ; ""
e90_setup = enm:678 ; enm:679 ; enm:15 ; enm:12+enm:3+'#'+enm:6+' '+enm:8 ; enm:13 ; enm:680
e90_subtitle = none
e90_telegraph = "" ; ""
e90 = 0 ; enm:681-683 ; "" ; ""
e91_setup = enm:684 ; enm:685 ; enm:15 ; enm:1+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:686
e91_subtitle = none
e91_telegraph = "" ; ""
e91 = 0 ; enm:687-689 ; "" ; ""
e92_setup = enm:690 ; enm:691 ; enm:15 ; enm:12+enm:2+'#'+enm:6+' '+enm:11 ; enm:13 ; enm:692
e92_subtitle = none
e92_telegraph = "" ; ""
e92 = 0 ; enm:693-695 ; "" ; ""
e93_setup = enm:696 ; enm:697 ; enm:15 ; enm:1+enm:4+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:698
e93_subtitle = none
e93_telegraph = "" ; ""
e93 = 0 ; enm:699-701 ; "" ; ""
e94_setup = enm:702 ; enm:703 ; enm:15 ; enm:14+enm:3+'#'+enm:6+' '+enm:11 ; enm:13 ; enm:704
e94_subtitle = none
e94_telegraph = "" ; ""
e94 = 0 ; enm:705-707 ; "" ; ""
e95_setup = enm:708 ; enm:709 ; enm:15 ; enm:18+enm:3+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:710
e95_subtitle = none
e95_telegraph = "" ; ""
e95 = 0 ; enm:711-713 ; "" ; ""
e96_setup = enm:714 ; enm:715 ; enm:15 ; enm:1+enm:2+'#'+enm:6+' '+enm:10 ; enm:13 ; enm:716
e96_subtitle = none
e96_telegraph = "" ; ""
e96 = 0 ; enm:717-719 ; "" ; ""
e97_setup = yon:6 ; yon:7 ; enm:13 ; enm:18+enm:2+'#'+enm:6+' '+enm:10 ; enm:15 ; yon:8
e97_subtitle = none
e97_telegraph = "" ; ""
e97 = 0 ; yon:9-11 ; "" ; ""
e98_setup = ""
e98_subtitle = none
e98_telegraph = none
e98 = none
e99_setup = ""
e99_subtitle = none
e99_telegraph = none
e99 = none
e100_setup = ""
e100_subtitle = none
e100_telegraph = none
e100 = none
)";

const std::vector<Array>& CardTexts() {
    static const std::vector<Array> list = Parse(kCardTexts);
    return list;
}

// The arrays of one table of the list.
std::vector<const Array*> TableOf(const std::string& table) {
    std::vector<const Array*> out;
    for (const Array& a : CardTexts())
        if (a.table == table && !a.absent) out.push_back(&a);
    return out;
}

// Only these tables run under the driver; the others stand aside.
bool OnlyTheCardTables(const char* name, QVObjectBase*) {
    static const std::set<std::string> run = {"translation_smallcard", "translation_items", "translation_upgrade",
                                              "translation_enemies"};
    return run.count(name) == 0;
}

class CardTextTables : public GoldenTexts {
protected:
    void TearDown() override {
        rec::StopRecording();
        SetGlobal(kv_global::language, 0);
        GoldenTexts::TearDown();
    }
    void RunDriver() {
        kv_texts::g_TableHook = OnlyTheCardTables;
        Run(kiv_Script_translation_god, {}, transl_);
        kv_texts::g_TableHook = nullptr;
    }
    kiv::Value Arr(const VariableRef& a) const { return kiv::Var(transl_, a.id).get(); }
    std::string At(const VariableRef& a, int k) const { return Text(Arr(a)[k]); }
};

// Over fixture grids, in Japanese and then in English again: every array,
// its length, its holes, its empty texts, joins and copies. The chainsaw's
// name is column 0 in both runs.
TEST_F(CardTextTables, TheTablesWriteEveryArrayAsListed) {
    UseFixtureGrids();
    SetGlobal(kv_global::premystery_value, ArrayOf({413}));
    SetGlobal(kv_global::language, 1);
    RunDriver();
    ExpectGolden(transl_, CardTexts(), 1, true);
    SetGlobal(kv_global::language, 0);
    RunDriver();
    ExpectGolden(transl_, CardTexts(), 0, true);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The list holds each table's count of elements written.
TEST(CardTextList, EachTableWritesTheElementsItCounts) {
    std::map<std::string, int> written, expected;
    for (const text_golden::Array& a : CardTexts()) {
        expected[a.table] = a.tableCount;
        for (const Element& e : a.elements) written[a.table] += e.hole ? 0 : 1;
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(expected.at("enemies"), 1290);
    EXPECT_EQ(expected.at("upgrade"), 153);
}

// The newspaper's text ends with the run's radio number as it stands when
// the table runs.
TEST_F(CardTextTables, TheNewspaperEndsWithTheRunsRadioNumber) {
    UseFixtureGrids();
    for (int radio : {413, 453}) {
        SetGlobal(kv_global::premystery_value, ArrayOf({radio}));
        RunDriver();
        EXPECT_EQ(At(kv_self::trnsl_rodovezoheraldjune71, 2), Cell("small", 449, 0) + " '" + std::to_string(radio) + "Hz'");
    }
}

// The enemy table looks each of its rows up once: 764 lookups, none of the
// four rows between the warnings of enemies 21 and 22.
TEST_F(CardTextTables, TheEnemyTableLooksEachRowUpOnce) {
    UseFixtureGrids();
    rec::Calls().clear();
    rec::Record("ds_grid_get");
    Run(kiv_Script_translation_enemies, {}, transl_);
    rec::StopRecording();
    const std::vector<std::string>& calls = rec::Calls();
    EXPECT_EQ(calls.size(), 764u);
    EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()).size(), calls.size());
    const std::string enm = Text(Global(kv_global::LOC_enm));
    for (int row : {245, 246, 254, 255})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ds_grid_get " + enm + " 0 " + std::to_string(row - 1)), 0) << row;
}

// The item table looks the rows several items share up once, before the
// first item (the weapon tags once more for the weapon tag array), however
// many items use them.
TEST_F(CardTextTables, TheItemTableLooksTheSharedRowsUpOnce) {
    UseFixtureGrids();
    rec::Calls().clear();
    rec::Record("ds_grid_get");
    Run(kiv_Script_translation_items, {}, transl_);
    rec::StopRecording();
    const std::vector<std::string>& calls = rec::Calls();
    const std::string small = Text(Global(kv_global::LOC_small));
    auto lookups = [&](int row) { return std::count(calls.begin(), calls.end(), "ds_grid_get " + small + " 0 " + std::to_string(row - 1)); };
    for (int row = 2; row <= 12; ++row) EXPECT_EQ(lookups(row), 2) << row;
    for (int row : {90, 17, 18, 51, 62, 28, 42, 43, 49, 56, 57, 58, 59, 60, 61, 63, 64, 65, 66, 67, 68, 70, 71, 72, 73,
                    74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85})
        EXPECT_EQ(lookups(row), 1) << row;
    // The steel pipe's own tags are its rows alone.
    EXPECT_EQ(lookups(29), 1);
    EXPECT_EQ(lookups(30), 1);
}

// An enemy card and an item card hold their arrays; after the language
// flips and the driver runs again they hold the same arrays, in the new
// language, and the text object still has them as its own.
TEST_F(CardTextTables, HeldArraysKeepTheirIdentityOverARerun) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    RunDriver();
    QVObjectBase* holder = Make(kv_object::o_curtain_big, 0, 0);
    ASSERT_NE(holder, nullptr);
    kiv::Var(holder, kv_self::my_card_setup.id) = Arr(kv_self::e46_setup);
    kiv::Var(holder, kv_self::card.id) = Arr(kv_self::trnsl_steakknife);
    const auto* enemy = Arr(kv_self::e46_setup).v.arr;
    const auto* item = Arr(kv_self::trnsl_steakknife).v.arr;
    SetGlobal(kv_global::language, 1);
    RunDriver();
    kiv::Value heldEnemy = kiv::Var(holder, kv_self::my_card_setup.id).get();
    kiv::Value heldItem = kiv::Var(holder, kv_self::card.id).get();
    EXPECT_EQ(heldEnemy.v.arr, enemy);
    EXPECT_EQ(Arr(kv_self::e46_setup).v.arr, enemy);
    EXPECT_EQ(heldItem.v.arr, item);
    EXPECT_EQ(Arr(kv_self::trnsl_steakknife).v.arr, item);
    EXPECT_EQ(Text(heldEnemy[0]), Cell("enm", 417, 1));
    EXPECT_EQ(Text(heldItem[0]), Cell("small", 19, 1));
    EXPECT_EQ(LoopCall("array_length", {heldEnemy.v}), 6);
}

// The rows of the shipped grids these tables read, by grid.
struct Listed {
    const char* grid;
    std::vector<std::pair<int, int>> runs;  // first, last
};
const Listed kListed[] = {
    {"small", {{2, 538}, {543, 551}, {554, 554}, {556, 586}, {700, 705}}},
    {"hal", {{6, 75}, {118, 118}}},
    {"chl", {{166, 168}}},
    {"yon", {{1, 11}}},
    {"san", {{13, 18}, {27, 27}}},
    {"perk", {{1, 152}}},
    {"ichi", {{10, 15}, {36, 65}}},
    {"enm", {{1, 244}, {247, 253}, {256, 719}}},
    {"go", {{1, 13}}},
};

// The shipped English, in both columns: every row these tables read is
// written; the names tell themselves apart (the game finds items, perks,
// enemies and skills by name) and hold no double quote or line break (the
// save file keeps names between double quotes); the texts the code compares
// with literals are those literals; tags, headers and profile labels join
// as the tables join them.
TEST_F(CardTextTables, TheShippedTextsKeepTheRules) {
    int rows = 0;
    for (const Listed& l : kListed) {
        kiv::Value grid = Global(*Grids().at(l.grid));
        for (auto [first, last] : l.runs)
            for (int row = first; row <= last; ++row, ++rows)
                for (int column = 0; column <= 1; ++column) {
                    std::string text = Text(B("ds_grid_get", {grid, column, row - 1}));
                    EXPECT_FALSE(text.empty() || text == "undefined" || text.find("[LOC_") != std::string::npos)
                        << l.grid << " row " << row << " column " << column << ": " << text;
                }
    }
    EXPECT_EQ(rows, 1592);

    for (int language : {0, 1}) {
        SetGlobal(kv_global::language, language);
        Run(kiv_Script_translation_god, {}, transl_);
        auto row = [&](int r) { return Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_small)})); };
        const std::string where = " (language " + std::to_string(language) + ")";
        auto plainName = [&](const std::string& name, const std::string& what) {
            EXPECT_FALSE(name.empty()) << what << where;
            EXPECT_EQ(name.find_first_of("\"\r\n"), std::string::npos) << what << ": " << name << where;
        };

        // Items: unique names, none the combat's "no weapon" or "no item".
        std::set<std::string> items;
        for (const text_golden::Array* a : TableOf("items")) {
            if (a->name == "weapontag" || a->name == "trnsl_weapongeneric") continue;
            std::string name = Text(Arr(*InstanceVariable(a->name))[0]);
            plainName(name, a->name);
            EXPECT_TRUE(items.insert(name).second) << a->name << ": " << name << " is taken" << where;
            for (const char* none : {"NO WEAPON", "NOTHING"}) {
                std::string upper = name;
                for (char& c : upper) c = (char)std::toupper((unsigned char)c);
                EXPECT_NE(upper, none) << a->name << where;
            }
        }
        EXPECT_EQ(items.size(), 159u);
        EXPECT_EQ(items.count(At(kv_self::transl_noweapon, 0)) + items.count(At(kv_self::transl_noitem, 0)), 0u);
        EXPECT_EQ(row(171), "CASSETTE A");
        EXPECT_EQ(row(174), "CASSETTE B");
        EXPECT_EQ(row(379), "CASSETTE C");
        EXPECT_EQ(row(353), "FRIEND'S DIARY");
        // The key's name takes its letter after a blank of its own.
        EXPECT_TRUE(std::regex_match(row(381), std::regex("[^ ].*[^ ]"))) << row(381);
        EXPECT_EQ(At(kv_self::trnsl_lighthousekeyc, 0), row(381) + " C");
        // The kind headers stand before the separator's line breaks.
        for (int r : {17, 18, 31, 51, 90}) EXPECT_TRUE(std::regex_match(row(r), std::regex("[^ \r\n#][^\r\n#]*[^ \r\n#]"))) << r;
        // Tags are bracketed words, joined with nothing between.
        std::vector<int> tags;
        for (int r = 2; r <= 12; ++r) tags.push_back(r);
        for (int r : {28, 29, 30, 42, 43, 49}) tags.push_back(r);
        for (int r = 56; r <= 68; ++r) tags.push_back(r);
        for (int r = 70; r <= 85; ++r) tags.push_back(r);
        for (int r : tags) EXPECT_TRUE(std::regex_match(row(r), std::regex("\\[[^\\[\\] \r\n#][^\\[\\]\r\n#]*\\]"))) << r << ": " << row(r);
        // The ritual's two steps and the two triggers of the pamphlet differ.
        EXPECT_NE(At(kv_self::trnsl_vigilpamphlet, 6), At(kv_self::trnsl_vigilpamphlet, 7));
        EXPECT_NE(At(kv_self::trnsl_vigilpamphlet, 8), At(kv_self::trnsl_vigilpamphlet, 9));

        // Perks and treatments: names unique among themselves (statuses and
        // allies are checked with their own tables).
        std::set<std::string> perks;
        for (int k = 1; k <= 69; ++k) {
            if (k == 24 || k == 35) continue;
            std::string name = At(kv_self::trnsl_upgrade, k);
            plainName(name, "perk " + std::to_string(k));
            EXPECT_TRUE(perks.insert(name).second) << "perk " << k << ": " << name << where;
            EXPECT_FALSE(At(kv_self::trnsl_upgrade_name, k).empty()) << "perk " << k;
        }
        for (int k = 1; k <= 6; ++k) {
            std::string name = At(kv_self::trnsl_treatment, k);
            plainName(name, "treatment " + std::to_string(k));
            EXPECT_TRUE(perks.insert(name).second) << "treatment " << k << ": " << name << where;
        }

        // Enemies: names unique (the three collection-only entries empty);
        // skill names written by a row unique and unlike the shared "no
        // skill" texts; every profile reads without a doubled or leading blank.
        const std::string noSkillText = Text(Run(kiv_Script_scrScript, {13, Global(kv_global::LOC_enm)}));
        const std::string noSkill = Text(Run(kiv_Script_scrScript, {15, Global(kv_global::LOC_enm)}));
        std::set<std::string> enemies, skills, skillRows;
        for (const text_golden::Array* a : TableOf("enemies")) {
            const std::string& n = a->name;
            if (n.size() < 6 || n.compare(n.size() - 6, 6, "_setup") != 0) continue;
            std::string name = At(*InstanceVariable(n), 0);
            if (n == "e98_setup" || n == "e99_setup" || n == "e100_setup") {
                EXPECT_EQ(name, "") << n;
                continue;
            }
            plainName(name, n);
            EXPECT_TRUE(enemies.insert(name).second) << n << ": " << name << " is taken" << where;
            if (a->elements.size() < 6) continue;
            const Element& skill = a->elements[2];
            std::string skillName = At(*InstanceVariable(n), 2);
            const bool ownRow = skill.parts.size() == 1 && !(skill.parts[0].grid == "enm" && skill.parts[0].row <= 20);
            // A copied skill (the same row as an earlier enemy's) is that
            // enemy's skill, named alike on purpose.
            const bool copied = ownRow && !skillRows.insert(Expected(skill, 0)).second;
            if (ownRow && !copied) {
                plainName(skillName, n + " skill");
                EXPECT_TRUE(skills.insert(skillName).second) << n << " skill " << skillName << " is taken" << where;
                EXPECT_NE(skillName, noSkill) << n;
                EXPECT_NE(skillName, noSkillText) << n;
            }
            // The labels standing first and second end with their own
            // separator, so the two read apart.
            for (int k = 0; k < 2; ++k) {
                const Part& label = a->elements[3].parts[k];
                std::string text = Text(Run(kiv_Script_scrScript, {label.row, Global(kv_global::LOC_enm)}));
                EXPECT_TRUE(!text.empty() && std::string(" ,;:/-").find(text.back()) != std::string::npos)
                    << n << " label " << label.row << ": \"" << text << "\"";
            }
            std::string profile = At(*InstanceVariable(n), 3);
            EXPECT_EQ(profile.find("  "), std::string::npos) << n << ": " << profile;
            EXPECT_NE(profile.front(), ' ') << n << ": " << profile;
        }
        EXPECT_EQ(enemies.size(), 98u);  // e01 to e97 and the variant ex01
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace cardtexts_test
