// The NPC table: one row per NPC, in NPC index order. Fields left out of a
// row are empty (no goods, no errand, no spells, none of the services).
#include "client/session/npc_table.hpp"

namespace {

// Copies the entries into an empty list from the front, so the places left over keep their default
// value. The lists below use it for constexpr constants, which makes the bounds a matter for the
// compiler: one entry more than TradeList can hold stops the build instead of writing past the
// end. The longest list here has six entries, so TradeList needs room for at least six.
constexpr TradeList goods(std::initializer_list<TradeEntry> entries) {
    TradeList list{};
    std::size_t i = 0;
    for (const TradeEntry& e : entries) list[i++] = e;
    return list;
}

// Errands: kill `count` creatures of a kind, or bring `count` of an item;
// `after` is an errand that must be finished first.
constexpr ErrandDef errand(u8 id, u16 kind, u16 item, u32 count, u32 experience, u32 copper, u16 after) {
    // Fills one errand record for both kill and bring. A record carries a creature kind and an
    // item side by side, and the one that does not apply is 0. The zero matters because the
    // numbers overlap: 17 is kRootSpider as a kind and kTallow as an item. The three u32 values
    // share a type, so a swapped count and reward would still compile.
    ErrandDef e;
    // Ids run from 1 to 59 over the table below with none used twice. A new errand needs an unused
    // number, and 0 has to stay free because an errand with nothing before it has 0 in
    // requiresErrand.
    e.id = id;
    e.killKind = kind;
    e.bringItem = item;
    e.count = count;
    e.rewardExperience = experience;
    e.rewardCopper = copper;
    // Holds another errand's id, not a table row. The three followers, 16, 21 and 35, name 15, 20
    // and 34, each kept by the same NPC.
    e.requiresErrand = after;
    return e;
}

// Puts 0 in the item place and passes the rest on. kill(21, kWolf, 1, 150, 200, 20) becomes errand
// 21 for one creature of kind 16, worth 150 experience and 200 copper, with errand 20 to be
// finished first. Leaving after out gives 0, for an errand that waits on nothing.
constexpr ErrandDef kill(u8 id, u16 kind, u32 count, u32 experience, u32 copper, u16 after = 0) {
    return errand(id, kind, 0, count, experience, copper, after);
}

// The mirror of kill: the kind is 0 and the second argument is an item id. bring(1, kTallow, 5,
// 40, 60) asks for five of item 17 and pays 40 experience and 60 copper. Kinds and items are both
// plain u16, so handing kBoar to bring would compile and ask for item 19, the kBriarHeart.
constexpr ErrandDef bring(u8 id, u16 item, u32 count, u32 experience, u32 copper, u16 after = 0) {
    return errand(id, 0, item, count, experience, copper, after);
}

// Creature kinds the errands ask for.
constexpr u16 kGoblin = 2, kTroll = 3, kZarvobound = 4, kBandit = 5, kLurker = 7, kLamplessKnight = 9,
              kWolf = 16, kRootSpider = 17, kToad = 18, kBoar = 19, kRat = 20, kMossTroll = 22,
              kLampless = 26, kDrowned = 28, kWoodSpider = 37, kGrimtusk = 44;
// Items the errands ask for.
constexpr u16 kTallow = 17, kBriarHeart = 19, kWolfPelt = 67, kSilk = 68, kIronOre = 69, kPearl = 70,
              kBanditMask = 71, kBoarTusk = 72, kRatTail = 73, kApple = 74, kFish = 75, kLampOil = 76,
              kZarvoShard = 80;

// Goods by the kind of shop that keeps them.
constexpr TradeList kChandlery = goods({{17, 5, 2}, {36, 30, 0}, {76, 20, 8}});
// The first number of an entry is an item id: 69 in kOre is the kIronOre of the errands. An item
// kept in several lists carries the same two figures in each, as item 29 does with 4 and 0 in
// kFood, kGeneral and kStores. There are seven such items, 2, 20, 21, 29, 35, 36 and 65, and the
// figures are typed out each time, so a change to one has to be repeated in the other lists.
constexpr TradeList kSmithy = goods({{3, 120, 30}, {4, 100, 25}, {5, 40, 10}, {6, 60, 15}, {61, 150, 40}});
// Where an entry has both figures above zero, the first figure is larger than the second, here 80
// against 20 for item 7. That holds in all the lists of this group.
constexpr TradeList kArmoury = goods({{7, 80, 20}, {8, 30, 8}, {9, 60, 15}, {10, 40, 10}, {40, 300, 80}, {41, 900, 250}});
constexpr TradeList kWeapons = goods({{51, 800, 200}, {53, 900, 220}, {55, 700, 180}, {62, 600, 150}});
// Nine rows share this list, so an edit here changes the goods of all of them. A row that should
// differ needs a list of its own.
constexpr TradeList kFood = goods({{29, 4, 0}, {30, 6, 0}, {31, 10, 0}, {74, 2, 0}});
// Four of these five items also stand in other lists; item 15 is the one found nowhere else.
constexpr TradeList kGeneral = goods({{15, 100, 20}, {20, 50, 10}, {21, 150, 30}, {36, 30, 0}, {29, 4, 0}});
constexpr TradeList kJoinery = goods({{22, 200, 0}, {23, 400, 0}, {24, 800, 0}, {25, 150, 0}, {26, 100, 0}});
constexpr TradeList kBowyer = goods({{34, 200, 50}, {35, 2, 0}, {33, 20, 5}, {57, 900, 200}});
constexpr TradeList kApothecary = goods({{2, 45, 0}, {65, 60, 0}, {66, 160, 0}});
// The six entries whose first figure is 0, 67 and 72 here and 68, 69, 70 and 80 in later lists,
// are all things that errands ask for.
constexpr TradeList kFurs = goods({{67, 0, 20}, {72, 0, 15}, {35, 2, 0}});
constexpr TradeList kFishmonger = goods({{75, 5, 2}, {77, 8, 0}});
constexpr TradeList kOre = goods({{69, 0, 10}, {21, 150, 30}});
// Shared by the rows with orders 3 and 4, so both keep the same three items.
constexpr TradeList kMagic = goods({{59, 1200, 300}, {60, 1200, 300}, {65, 60, 0}});
constexpr TradeList kStores = goods({{29, 4, 0}, {20, 50, 10}, {2, 45, 0}});
constexpr TradeList kWeaving = goods({{68, 0, 6}, {37, 150, 40}, {38, 400, 100}});
constexpr TradeList kTrinkets = goods({{16, 50, 10}, {64, 600, 150}, {70, 0, 60}, {80, 0, 25}});

} // namespace

// A row's place in the array is the NPC index that npcIndex returns, and the number in front of
// each row states it. A row put in or taken out in the middle shifts the index of those after it,
// so additions belong at the end, with kNpcRows grown to cover them. Designated initialisers must
// follow the order of the members in NpcInfo, or the row does not compile. Zero is left for rows
// without the service, so .order runs from 1 to 4 and .blessing from 1 to 5.
const std::array<NpcInfo, kNpcRows> npcTable = {{
    /*   0 */ {.name = "Maren the Chandler", .face = "merchant", .trade = kChandlery, .errands = {bring(1, kTallow, 5, 40, 60)}, .keywords = {"tallow", "candlewick", "zarvo", "briar"}},
    /*   1 */ {.name = "Brenna the Smith", .face = "smithwoman", .trade = kSmithy, .errands = {bring(2, kIronOre, 4, 60, 80)}, .keywords = {"snagtooth", "brannoch"}},
    /*   2 */ {.name = "Harbourmaster Orrin", .face = "captain", .errands = {kill(3, kGoblin, 6, 90, 120)}, .keywords = {"harrowmere", "sea", "order", "vocation", "bulwark", "strider", "kindler", "zarvospeaker"}, .sail = 2},
    /*   3 */ {.name = "Keeper Aldous", .face = "brother", .errands = {bring(4, kLampOil, 3, 50, 40)}, .keywords = {"lamp", "zarvo", "warden", "last lamp"}},
    /*   4 */ {.name = "Joss the Carpenter", .face = "smith", .trade = kJoinery, .keywords = {"house"}},
    /*   5 */ {.name = "Tobin the Innkeeper", .face = "innkeeper", .trade = kFood, .errands = {bring(20, kRatTail, 3, 60, 100), kill(21, kWolf, 1, 150, 200, 20)}, .keywords = {"cook", "marsh", "cellar", "wolves", "cave", "lighthouse", "zarvo", "rumour"}},
    /*   6 */ {.name = "Sister Ilva", .face = "keeper", .errands = {bring(5, kLampOil, 2, 40, 50)}, .spells = teaches({0, 1, 12, 62, 63}), .keywords = {"lamp", "mana", "zarvobound", "spina"}},
    /*   7 */ {.name = "Harbourmaster Dask", .face = "captain", .keywords = {"brannoch", "islands", "lampfast", "tallow"}},
    /*   8 */ {.name = "Marshal Hale", .face = "guard", .spells = teaches({4, 5, 19, 20, 21, 22, 35, 36, 49, 50, 51, 52, 68}), .keywords = {"bulwark", "zezavozov"}, .order = 1},
    /*   9 */ {.name = "Pathfinder Wren", .face = "guardwoman", .spells = teaches({6, 15, 16, 17, 18, 32, 33, 34, 53, 54, 55, 69}), .keywords = {"strider", "greywood"}, .order = 2},
    /*  10 */ {.name = "Ember-Mother Sael", .face = "keeper", .trade = kMagic, .spells = teaches({2, 7, 8, 23, 24, 25, 26, 37, 38, 44, 45, 56, 57, 58, 70, 71, 72, 73, 74, 75, 76, 77, 85, 86}), .keywords = {"kindler", "rod"}, .order = 3},
    /*  11 */ {.name = "Rootwarden Ossa", .face = "druid", .trade = kMagic, .errands = {bring(6, kBriarHeart, 3, 120, 150)}, .spells = teaches({9, 10, 11, 27, 28, 29, 30, 39, 40, 41, 46, 47, 48, 59, 60, 61, 66, 67, 78, 79, 80, 81, 82, 83, 84, 87, 88}), .keywords = {"zarvospeaker", "spina", "zarvo"}, .order = 4},
    /*  12 */ {.name = "Quartermaster Bren", .trade = kStores, .errands = {kill(7, kRat, 8, 70, 90)}, .keywords = {"drains", "oil"}},
    /*  13 */ {.name = "Armourer Tolv", .face = "smith", .trade = kArmoury, .errands = {bring(8, kIronOre, 6, 90, 120)}, .keywords = {"zezavozov", "brenna"}},
    /*  14 */ {.name = "Hostess Mirelle", .face = "hostess", .trade = kFood, .errands = {bring(9, kApple, 10, 40, 50)}, .keywords = {"cook", "rumour", "house"}},
    /*  15 */ {.name = "Magister Corvin", .face = "clerk", .trade = kApothecary, .errands = {bring(10, kZarvoShard, 5, 150, 200)}, .spells = teaches({0, 1, 3, 12, 13, 14, 31, 42, 43, 62, 63, 64, 65}), .keywords = {"road", "lume", "sundering", "zarvo"}},
    /*  16 */ {.name = "Joiner Pell", .face = "smith", .trade = kJoinery},
    /*  17 */ {.name = "Sergeant Idris", .face = "guard", .errands = {kill(11, kBandit, 5, 120, 150)}, .keywords = {"westwood", "gate"}},
    /*  18 */ {.name = "Captain Rhosyn", .face = "guardwoman", .errands = {kill(12, kGoblin, 10, 160, 200)}, .keywords = {"calder", "garrick", "zezavozov"}},
    /*  19 */ {.name = "Mother Elowen", .face = "keeper", .errands = {kill(13, kLampless, 4, 200, 250)}, .keywords = {"road", "lamp", "zarvo", "warden", "lampless", "calder", "death"}, .home = 2},
    /*  20 */ {.name = "Old Hobb", .face = "delver", .trade = kOre, .errands = {kill(14, kRootSpider, 5, 110, 120)}, .keywords = {"farm", "copperdeep", "lamps"}},
    /*  21 */ {.name = "Trapper Jorn", .face = "hunter", .trade = kFurs, .errands = {bring(15, kWolfPelt, 3, 90, 100), kill(16, kBoar, 4, 120, 150, 15)}, .keywords = {"wolves", "boar"}},
    /*  22 */ {.name = "Foreman Durn", .face = "delver", .trade = kOre, .errands = {kill(17, kRootSpider, 8, 160, 180)}, .keywords = {"copperdeep", "root", "spiders"}},
    /*  23 */ {.name = "Lampwright Edda", .face = "merchant", .trade = kChandlery, .errands = {bring(18, kLampOil, 5, 80, 90)}, .keywords = {"oil", "last lamp", "millbrook"}},
    /*  24 */ {.name = "Fenwatcher Tibb", .trade = kStores, .errands = {kill(19, kLamplessKnight, 1, 400, 500)}, .keywords = {"blackmere", "vault", "knight"}},
    /*  25 */ {.name = "Weaver Anwen", .face = "merchant", .trade = kWeaving, .errands = {bring(22, kSilk, 8, 90, 100)}},
    /*  26 */ {.name = "Zezavozov Sentry", .face = "guard", .keywords = {"north", "east", "west", "south", "temple", "captain"}},
    /*  27 */ {.name = "Goodman Pryce", .face = "innkeeper", .trade = kFood, .errands = {kill(23, kToad, 6, 70, 80)}, .keywords = {"greywood", "fen", "cape", "rumour"}},
    /*  28 */ {.name = "Old Marl", .face = "delver", .trade = kFishmonger, .keywords = {"sea", "islands"}},
    /*  29 */ {.name = "Apothecary Nym", .face = "merchant", .trade = kApothecary, .keywords = {"potion", "mana", "alchemy", "herbs", "sickle", "recipes", "brew"}},
    /*  30 */ {.name = "Bladesmith Varn", .face = "smith", .trade = kWeapons, .keywords = {"zezavozov"}},
    /*  31 */ {.name = "Clerk Osric", .face = "clerk", .keywords = {"bank", "lamp bank"}, .bank = 1},
    /*  32 */ {.name = "Clerk Wenna", .face = "scholar", .keywords = {"bank"}, .bank = 1},
    /*  33 */ {.name = "Hold-Warden Brega", .face = "guardwoman", .keywords = {"road", "delvers", "forge", "zarvo", "deeps"}, .home = 3},
    /*  34 */ {.name = "Forgemaster Oskar", .face = "smith", .trade = kWeapons, .errands = {bring(24, kIronOre, 10, 180, 200)}},
    /*  35 */ {.name = "Ore-wife Tamsin", .face = "merchant", .trade = kOre, .keywords = {"ore", "cinderhollow"}},
    /*  36 */ {.name = "Clerk Haldis", .face = "scholar", .bank = 1},
    /*  37 */ {.name = "Gate-captain Vurn", .face = "guard", .errands = {kill(25, kTroll, 3, 300, 300)}, .keywords = {"stoneborn", "pass"}},
    /*  38 */ {.name = "Deep-cook Hild", .face = "hostess", .trade = kFood},
    /*  39 */ {.name = "Reeve Ottilie", .face = "scholar", .keywords = {"fenmarket", "lamp", "drowned"}, .home = 4},
    /*  40 */ {.name = "Clerk Pim", .face = "clerk", .bank = 1},
    /*  41 */ {.name = "Fen-trader Wynn", .face = "merchant", .trade = kTrinkets, .errands = {bring(26, kPearl, 4, 150, 200)}},
    /*  42 */ {.name = "Innkeeper Bram", .face = "innkeeper", .trade = kFood, .keywords = {"rumour"}},
    /*  43 */ {.name = "Grove-keeper Linnet", .face = "druid", .errands = {kill(27, kGrimtusk, 5, 260, 300)}, .keywords = {"elderwood", "canopy", "grimtusks", "moths"}, .home = 5},
    /*  44 */ {.name = "Clerk Fenwick", .face = "clerk", .bank = 1},
    /*  45 */ {.name = "Ash the Bowyer", .face = "hunter", .trade = kBowyer, .errands = {bring(28, kBoarTusk, 5, 100, 120)}},
    /*  46 */ {.name = "Herbalist Moss", .face = "druid", .trade = kApothecary, .errands = {bring(29, kBriarHeart, 2, 80, 90)}, .keywords = {"brockholt"}},
    /*  47 */ {.name = "Lampkeeper Aurel", .face = "brother", .keywords = {"lampfast", "dawnmark", "shoals", "harrowmere"}, .home = 6},
    /*  48 */ {.name = "Clerk Silva", .face = "scholar", .bank = 1},
    /*  49 */ {.name = "Armourer Halvard", .face = "smith", .trade = kArmoury, .errands = {bring(30, kIronOre, 8, 160, 180)}},
    /*  50 */ {.name = "Provisioner Cora", .face = "merchant", .trade = kGeneral},
    /*  51 */ {.name = "Stablemaster Garth", .face = "hunter", .keywords = {"stable", "lizard", "boar"}, .mounts = 5},
    /*  52 */ {.name = "Keeper Ysolde", .face = "keeper", .keywords = {"hatchery"}, .mounts = 8},
    /*  53 */ {.name = "Hatter Rook", .errands = {bring(31, kSilk, 5, 80, 100)}, .keywords = {"hat", "felt", "feather", "anwen"}},
    /*  54 */ {.name = "Loom-wife Hesper", .face = "merchant", .errands = {bring(32, kWolfPelt, 4, 100, 120)}, .keywords = {"cloak", "wool", "madder", "fen"}},
    /*  55 */ {.name = "Captain Tarrow", .face = "captain", .keywords = {"dawnmark", "lampfast", "premium", "sea"}, .sail = 6},
    /*  56 */ {.name = "Captain Morrow", .face = "captainwoman", .keywords = {"dawnmark", "lampfast", "premium"}, .sail = 6},
    /*  57 */ {.name = "Captain Sollis", .face = "captain", .keywords = {"harrowmere", "brannoch", "fenmarket"}, .sail = 2},
    /*  58 */ {.name = "Commander Vessa", .face = "guardwoman", .errands = {kill(33, kLampless, 10, 500, 600)}, .keywords = {"dawnmark", "brightwood", "glimmerfen", "sunspine", "shoals", "undercroft"}},
    /*  59 */ {.name = "Innkeeper Dunstan", .face = "innkeeper", .trade = kFood, .keywords = {"rest", "rumour"}},
    /*  60 */ {.name = "Netwife Brisa", .face = "merchant", .trade = kFishmonger, .keywords = {"saltcombe", "smugglers", "lampfast"}},
    /*  61 */ {.name = "Farmer Odo", .face = "farmer", .trade = kFood, .keywords = {"oatwick", "bandits", "glimmerfen"}},
    /*  62 */ {.name = "Sergeant Hollis", .face = "guard", .trade = kStores, .keywords = {"cairnhold", "stonecrown", "shoals", "grimtusks"}},
    /*  63 */ {.name = "Lamplighter Tamsin", .face = "merchant", .errands = {kill(34, kRat, 10, 90, 100), kill(35, kGoblin, 5, 140, 150, 34)}, .keywords = {"rats", "goblins", "help", "lamps"}},
    /*  64 */ {.name = "Ford-warden Ilsabet", .face = "guardwoman", .keywords = {"ravensford", "raven", "barrows", "gullhaven", "brannoch"}, .home = 7},
    /*  65 */ {.name = "Clerk Bertil", .face = "clerk", .bank = 1},
    /*  66 */ {.name = "Ironwright Gorm", .face = "smith", .trade = kSmithy, .errands = {bring(36, kIronOre, 12, 200, 220)}, .keywords = {"iron"}},
    /*  67 */ {.name = "Provisioner Hesketh", .trade = kGeneral, .errands = {kill(37, kBoar, 6, 150, 160)}},
    /*  68 */ {.name = "Innkeeper Maud", .face = "hostess", .trade = kFood, .keywords = {"rumour", "rookery"}},
    /*  69 */ {.name = "Miller Aldo", .face = "innkeeper", .errands = {kill(38, kRat, 12, 110, 120)}, .keywords = {"mill", "hagstone", "ford"}},
    /*  70 */ {.name = "Watchman Corran", .face = "guard", .errands = {kill(39, kBandit, 8, 220, 250)}, .keywords = {"ford", "greenhallow", "danger"}},
    /*  71 */ {.name = "Tidekeeper Annis", .face = "keeper", .errands = {kill(40, kDrowned, 6, 320, 350)}, .keywords = {"gullhaven", "skerry", "saltspine", "brannoch"}, .home = 8},
    /*  72 */ {.name = "Clerk Joby", .face = "clerk", .bank = 1},
    /*  73 */ {.name = "Fishwife Gelda", .face = "merchant", .trade = kFishmonger, .errands = {bring(41, kFish, 10, 80, 90)}, .keywords = {"smugglers"}},
    /*  74 */ {.name = "Harbourmaster Quill", .face = "captain", .errands = {kill(42, kBandit, 10, 300, 320)}, .keywords = {"brannoch", "fenmarket", "skerry"}, .sail = 2},
    /*  75 */ {.name = "Innkeeper Sorrel", .face = "hostess", .trade = kFood, .errands = {bring(43, kFish, 6, 70, 80)}, .keywords = {"cook", "rumour", "wreck"}},
    /*  76 */ {.name = "Netmender Ewan", .face = "hunter", .errands = {kill(44, kLurker, 4, 180, 200)}, .keywords = {"crabs", "cave"}},
    /*  77 */ {.name = "Bosun Ketter", .face = "captain", .keywords = {"gullhaven", "fenmarket"}, .sail = 8},
    /*  78 */ {.name = "Watch-Captain Hollin", .face = "guard", .trade = kWeapons, .keywords = {"gull rock", "grotto", "gullwatch", "smugglers", "lamp"}},
    /*  79 */ {.name = "Gull-wife Petra", .face = "merchant", .trade = kFishmonger, .keywords = {"gulls", "crabs", "boar"}},
    /*  80 */ {.name = "Hearthkeeper Bryony", .face = "keeper", .errands = {kill(45, kWolf, 8, 200, 220)}, .keywords = {"kestrelby", "beacons", "warren", "briarwatch"}, .home = 9},
    /*  81 */ {.name = "Woolman Alwin", .face = "farmer", .trade = kWeaving},
    /*  82 */ {.name = "Old Tam the Drover", .face = "farmer", .keywords = {"brannoch", "camp", "wyrmstooth", "crawl"}},
    /*  83 */ {.name = "Ranger-Captain Calloway", .face = "hunter", .errands = {kill(46, kWoodSpider, 10, 350, 380)}, .keywords = {"weald", "mossgate", "hollowfang", "deepholm"}, .home = 10},
    /*  84 */ {.name = "Quartermaster Rusk", .face = "delver", .trade = kStores},
    /*  85 */ {.name = "Huntsman Oren", .face = "hunter", .errands = {bring(47, kWolfPelt, 6, 160, 180)}, .keywords = {"webwood", "glade", "lake"}},
    /*  86 */ {.name = "Stonewife Agathe", .face = "merchant", .errands = {kill(48, kGrimtusk, 8, 380, 400)}, .keywords = {"heath", "grimtusk", "barrows", "greenhallow"}, .home = 11},
    /*  87 */ {.name = "Peddler Hobart", .face = "farmer", .trade = kTrinkets},
    /*  88 */ {.name = "Cairnwarden Ulf", .face = "guard", .errands = {kill(49, kMossTroll, 4, 420, 450)}, .keywords = {"pits", "bridge", "ford"}},
    /*  89 */ {.name = "Tidewife Morna", .face = "merchant", .errands = {kill(50, kBandit, 12, 400, 420)}, .keywords = {"tidewell", "wreckers", "dunes"}, .home = 12},
    /*  90 */ {.name = "Boatman Fenn", .face = "captain", .errands = {bring(51, kPearl, 3, 150, 160)}, .keywords = {"fenmarket", "gullhaven"}, .sail = 4},
    /*  91 */ {.name = "Crabber Jory", .face = "farmer", .trade = kFishmonger, .errands = {bring(52, kFish, 12, 90, 100)}},
    /*  92 */ {.name = "Reeve Mattock", .face = "farmer", .errands = {kill(53, kBandit, 6, 200, 220)}, .keywords = {"mill", "wreckers", "wood", "gullhaven"}},
    /*  93 */ {.name = "Aldith of the Ember", .face = "keeper", .keywords = {"ancients", "ember", "keepers", "death"}, .blessing = 1},
    /*  94 */ {.name = "Wynn of the Root", .face = "druid", .keywords = {"ancients", "root", "keepers", "zarvo"}, .blessing = 2},
    /*  95 */ {.name = "Isolde of the Ford", .face = "keeper", .keywords = {"ancients", "ford", "keepers", "raven"}, .blessing = 3},
    /*  96 */ {.name = "Hale of the Beacon", .face = "guard", .keywords = {"ancients", "beacon", "keepers", "kestrelby"}, .blessing = 4},
    /*  97 */ {.name = "Maris of the Tide", .face = "keeper", .keywords = {"ancients", "tide", "keepers", "annis"}, .blessing = 5},
    /*  98 */ {.name = "Watcher Edric", .face = "guard", .errands = {kill(54, kLampless, 8, 450, 480)}, .keywords = {"barrows", "lamps", "aldric", "light", "robbers"}},
    /*  99 */ {.name = "Lamplighter Brynja", .face = "keeper", .trade = kChandlery, .errands = {bring(55, kLampOil, 10, 300, 320)}, .keywords = {"cold", "road", "lamps", "giants", "lamphouse", "vault"}},
    /* 100 */ {.name = "Sutler Hobb", .trade = kStores, .keywords = {"moor", "bronze", "edric"}},
    /* 101 */ {.name = "Ashwarden Sela", .errands = {kill(56, kZarvobound, 10, 600, 650)}, .keywords = {"mountain", "drakes", "wraiths", "wick"}, .home = 13},
    /* 102 */ {.name = "Clerk Imre", .keywords = {"bank"}, .bank = 1},
    /* 103 */ {.name = "Chandler Brask", .trade = kChandlery, .keywords = {"ash", "scales"}},
    /* 104 */ {.name = "Captain Odran", .keywords = {"gullhaven"}, .sail = 8},
    /* 105 */ {.name = "Captain Varla", .keywords = {"cindermouth", "reach"}, .sail = 13},
    /* 106 */ {.name = "Liftwarden Dorn", .errands = {kill(57, kLampless, 12, 650, 700)}, .keywords = {"marrowlight", "delvers", "lamps"}},
    /* 107 */ {.name = "Ferryman Achas", .keywords = {"court", "exiles"}, .sail = 14},
    /* 108 */ {.name = "Warden-Exile Maelis", .errands = {kill(58, kLamplessKnight, 3, 800, 900)}, .keywords = {"king", "chancellor", "exiles"}, .home = 14},
    /* 109 */ {.name = "Clerk Vane", .bank = 1},
    /* 110 */ {.name = "Quartermaster Bede", .trade = kStores, .keywords = {"shards"}},
    /* 111 */ {.name = "Boatswain Lior", .sail = 6},
    /* 112 */ {.name = "Hallow Warder", .keywords = {"watch", "elderwood"}},
    /* 113 */ {.name = "Ford Watchman", .keywords = {"watch", "bandits"}},
    /* 114 */ {.name = "Harbour Watchman", .keywords = {"watch", "ships"}},
    /* 115 */ {.name = "Cinder Watchman", .keywords = {"watch", "ash"}},
    /* 116 */ {.name = "Lampfast Sentry", .keywords = {"watch"}},
    /* 117 */ {.name = "Skipper Dace Varley", .errands = {bring(59, kFish, 8, 120, 140)}, .keywords = {"saltholm", "wrack", "pans"}},
    /* 118 */ {.name = "Gaffer Wend", .keywords = {"tidewell", "wrack", "pans"}},
}};

// Gives the row whose name equals the whole text, with case and spaces counted, or -1 when there
// is none: "Old Marl" gives 28, "old marl" gives -1. Titles belong to the name, so "Marl" alone
// finds nothing. The lookup is a plain scan with up to one comparison per row, and npcRow and
// npcRoleWord both end up here.
int npcIndex(const std::string& name) {
    // The scan runs from the last row down, so if two rows had one name the later would win. i is
    // signed because the loop ends when it falls below 0, which an unsigned counter never does.
    for (int i = kNpcRows - 1; i >= 0; --i)
        if (name == npcTable[static_cast<std::size_t>(i)].name) return i;
    return -1;
}

// Wraps npcIndex so that callers test for null instead of -1. The pointer leads into npcTable,
// which is constant and lives for the whole run, so it can be kept and must not be freed.
const NpcInfo* npcRow(const std::string& name) {
    const int i = npcIndex(name);
    // The sign has to be tested before the cast: -1 turned into size_t is the largest index there
    // is.
    return i < 0 ? nullptr : &npcTable[static_cast<std::size_t>(i)];
}

// The role word is the face text of the row, and a name outside the table gives an empty string,
// not null. Rows such as 12 and 24 set no face, and for them the member's default comes back, so a
// known NPC need not have a role word.
const char* npcRoleWord(const std::string& name) {
    const NpcInfo* row = npcRow(name);
    return row ? row->face : "";
}

// The spells field is read as two parts, and one non-zero part is enough; testing the first alone
// would overlook an NPC whose spells all sit in the second. The lists in rows 8 to 11 have no
// spell number in common, and with those of rows 6 and 15 they cover 0 to 88 without a gap.
bool teachesAnything(const NpcInfo& npc) { return npc.spells[0] != 0 || npc.spells[1] != 0; }

// Gathers the errands of the whole table into one new vector that the caller owns. They come in
// row order, then as written within a row, which is not the order of ids: 20 and 21 come from row
// 5, ahead of 5 from row 6. An errand is therefore found by its id field and not by its position.
// A follower still comes after the errand it waits for, as both stand in one row in that order.
std::vector<ErrandDef> npcErrandDefs() {
    std::vector<ErrandDef> defs;
    for (const NpcInfo& npc : npcTable) defs.insert(defs.end(), npc.errands.begin(), npc.errands.end());
    return defs;
}
