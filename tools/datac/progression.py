#!/usr/bin/env python3
"""Writes the career tables of content/data: ranks, levels, quests, upgrades and ammunition prices.

These tables follow formulas, so they are generated here; edit the formulas and run
`python3 tools/datac/progression.py` from the repository root, then commit the CSV files.
The patrol car available at each level is read from content/data/dictionary/police_cars.csv.
"""
import csv
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'data')
LANGUAGES = [
    'Afrikaans', 'Arabic', 'Basque', 'Belarusian', 'Bulgarian', 'Catalan', 'Chinese', 'Czech', 'Danish', 'Dutch',
    'English', 'Estonian', 'Faroese', 'Finnish', 'French', 'German', 'Greek', 'Hebrew', 'Hungarian', 'Icelandic',
    'Indonesian', 'Italian', 'Japanese', 'Korean', 'Latvian', 'Lithuanian', 'Norwegian', 'Polish', 'Portuguese',
    'Romanian', 'Russian', 'SerboCroatian', 'Slovak', 'Slovenian', 'Spanish', 'Swedish', 'Thai', 'Turkish',
    'Ukrainian', 'Vietnamese', 'ChineseSimplified', 'ChineseTraditional', 'Unknown']

LEVELS = 30
# Ten ranks, three grades each: the rank id is the level number.
RANKS = [('cadet', 'Cadet', 'Курсант'), ('private', 'Private', 'Рядовой'),
         ('junior_sergeant', 'Junior Sergeant', 'Младший сержант'), ('sergeant', 'Sergeant', 'Сержант'),
         ('senior_sergeant', 'Senior Sergeant', 'Старший сержант'), ('warrant_officer', 'Warrant Officer', 'Прапорщик'),
         ('lieutenant', 'Lieutenant', 'Лейтенант'), ('captain', 'Captain', 'Капитан'), ('major', 'Major', 'Майор'),
         ('colonel', 'Colonel', 'Полковник')]
GRADES = ['I', 'II', 'III']

# Quest kinds (quests.type).
VIOLATION, COLOUR, MONEY, ARRESTS, SEARCHES, FINES, SHIFT_FINES, CATEGORY, PERFECT, CROSSROADS = range(1, 11)
# The quests of the levels in each block of ten, and the options of the kinds that need one, level by level.
QUEST_PLAN = [(FINES, COLOUR, SEARCHES), (VIOLATION, PERFECT, MONEY), (CATEGORY, ARRESTS, SHIFT_FINES),
              (CROSSROADS, VIOLATION, FINES), (COLOUR, SEARCHES, MONEY), (CATEGORY, PERFECT, SHIFT_FINES),
              (VIOLATION, ARRESTS, FINES), (CROSSROADS, COLOUR, PERFECT), (SEARCHES, VIOLATION, MONEY),
              (CATEGORY, SHIFT_FINES, ARRESTS)]
# Violation quests: (fines id, share of the usual target) - rarer violations ask for fewer fines.
VIOLATIONS = [(30, 1.0), (4, 0.6), (29, 1.0), (18, 0.6), (31, 0.8), (23, 0.4), (14, 0.6), (9, 0.6), (21, 0.3),
              (28, 0.4), (20, 0.6), (32, 0.5)]
COLOURS = [1, 9, 2, 5, 1, 6, 9, 10, 2]           # car_colors ids: white, yellow, black, red, white, blue, ...
CATEGORIES = [2, 1, 3, 2, 1, 4, 2, 3, 2]         # licence category: 1 A, 2 B, 3 C, 4 D


def write(folder, table, header, rows):
    with open(os.path.join(ROOT, folder, table + '.csv'), 'w', newline='', encoding='utf-8') as f:
        out = csv.writer(f, lineterminator='\n')
        out.writerow(header)
        out.writerows(rows)


def write_localized(table, rows):
    header = ['id:integer'] + [language + ':varchar' for language in LANGUAGES]
    english, russian = LANGUAGES.index('English'), LANGUAGES.index('Russian')
    lines = []
    for row_id, en, ru in rows:
        texts = [''] * len(LANGUAGES)
        texts[english], texts[russian] = en, ru
        lines.append([row_id] + texts)
    write('l10n', table, header, lines)


def car_stops(level):
    return 5 + (level - 1) // 3


def checks(level):
    return 10 + (level - 1) // 3


def rank_base(level):
    return RANKS[(level - 1) // 3]


def police_car_for_levels():
    """Level -> the newest regular patrol car whose player_level the level has reached."""
    with open(os.path.join(ROOT, 'dictionary', 'police_cars.csv'), encoding='utf-8') as f:
        cars = [(int(r['id:integer']), int(r['player_level:integer'])) for r in csv.DictReader(f)]
    regular = [car for car in cars if car[0] != 10]  # car 10 is the special car, not a level's car
    return {level: max((car for car in regular if car[1] <= level), key=lambda car: car[1])[0]
            for level in range(1, LEVELS + 1)}


def write_ranks_and_levels():
    write('dictionary', 'ranks', ['id:integer', 'straps:varchar', 'name:varchar'],
          [(level, 'straps_' + rank_base(level)[0], '%s %s' % (rank_base(level)[1], GRADES[(level - 1) % 3]))
           for level in range(1, LEVELS + 1)])
    write_localized('Ranks', [(level, '%s %s' % (rank_base(level)[1], GRADES[(level - 1) % 3]),
                               '%s %s' % (rank_base(level)[2], GRADES[(level - 1) % 3]))
                              for level in range(1, LEVELS + 1)])
    cars = police_car_for_levels()
    write('dictionary', 'newLevels',
          ['id:integer', 'car_stops:integer', 'pic:varchar', 'driver_check_number:integer', 'rank:integer',
           'bonus:integer', 'police_car:integer'],
          [(level, car_stops(level), 'cop_' + rank_base(level)[0], checks(level), level, 10 + 5 * (level - 1),
            cars[level]) for level in range(1, LEVELS + 1)])
    write('dictionary', 'levels',
          ['id:integer', 'car_stops:integer', 'fines_number:integer', 'pic:varchar', 'rank:integer', 'xp:integer',
           'threestars_xp:integer', 'driver_check_number:integer', 'road_signs_numb:integer',
           'traffic_light:integer', 'newLevels:integer'],
          [(level, car_stops(level), 3 + level, 'cop_' + rank_base(level)[0], level, 50 * (level - 1) * level,
            75 * (level - 1) * level, checks(level), min(6, 1 + (level - 1) // 5), 1 if level >= 3 else 0, level)
           for level in range(1, LEVELS + 1)])


def quest_target(kind, level, share, option):
    if kind == VIOLATION:
        return max(1, round((2 + level // 4) * share))
    if kind == COLOUR:
        return 2 + level // 5
    if kind == MONEY:
        return 500 + 250 * level
    if kind == ARRESTS:
        return 1 + level // 8
    if kind == SEARCHES:
        return 1 + level // 4
    if kind == FINES:
        return 3 + level
    if kind == SHIFT_FINES:
        return min(2 * car_stops(level), 3 + level // 2)
    if kind == CATEGORY:
        return {1: 1 + level // 8, 2: 2 + level // 4, 3: 1 + level // 10, 4: 1}[option]
    if kind == PERFECT:
        return 1 + level // 7
    return 1 + level // 15  # CROSSROADS


def write_quests():
    violations, colours, categories = iter(VIOLATIONS), iter(COLOURS), iter(CATEGORIES)
    rows = []
    for level in range(1, LEVELS + 1):
        for kind in QUEST_PLAN[(level - 1) % 10]:
            fine_id = colour_id = category = 0
            share = 1.0
            if kind == VIOLATION:
                fine_id, share = next(violations)
            elif kind == COLOUR:
                colour_id = next(colours)
            elif kind == CATEGORY:
                category = next(categories)
            rows.append((len(rows) + 1, kind, quest_target(kind, level, share, category), fine_id, colour_id,
                         category, level))
    write('dictionary', 'quests',
          ['id:integer', 'type:integer', 'number:integer', 'fine_id:integer', 'color_id:integer', 'car_type:integer',
           'new_level:integer'], rows)


def round10(value):
    return int(round(value / 10.0)) * 10


def write_upgrades():
    write('dictionary', 'max_speed_upgrade', ['id:integer', 'speed:integer', 'price:integer'],
          [(n, 10 * n, 300 * n) for n in range(1, 11)])
    write('dictionary', 'car_overtake_upgrade', ['id:integer', 'overtake:integer', 'price:integer'],
          [(n, 25 * n, 250 * n) for n in range(1, 11)])
    # car_per_min is the interval in seconds between two measurements: it shrinks as the level grows.
    radar = [(n, max(3, round(15 - 12 * (n - 1) / 58)), round10(30 + 12 * n + 0.8 * n * n)) for n in range(1, 61)]
    camera = [(n, max(4, round(20 - 16 * (n - 1) / 78)), round10(30 + 10 * n + 0.6 * n * n)) for n in range(1, 81)]
    header = ['id:integer', 'car_per_min:integer', 'price:integer']
    write('dictionary', 'following_radar_upgrade', header, radar)
    write('dictionary', 'opposite_dir_radar_upgrade', header, [(n, s, round10(p * 0.8)) for n, s, p in radar])
    write('dictionary', 'following_camera_upgrade', header, camera)
    write('dictionary', 'opposite_dir_camera_upgrade', header, [(n, s, round10(p * 0.8)) for n, s, p in camera])
    # ammo_price: the id is the number of shots the player holds, the price that of one more shot.
    write('dictionary', 'ammo_price', ['id:integer', 'price:integer'], [(n, 10 + 4 * (n - 1)) for n in range(1, 41)])


if __name__ == '__main__':
    write_ranks_and_levels()
    write_quests()
    write_upgrades()
