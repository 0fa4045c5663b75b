/*
 * Keeps no copy of either flag: each getter and setter goes straight to UnityData under the flag's
 * key.
 */
#include "data/game_data.h"

#include "data/unity_data.h"

bool GameData::GoodRateHaved() { return UnityData::GetBool(GOODRATE, false); }

void GameData::SetGoodRateHaved(bool value) { UnityData::SetBool(GOODRATE, value); }

bool GameData::IsNatureUser() { return UnityData::GetBool(NATUREUSER, true); }

void GameData::SetIsNatureUser(bool value) { UnityData::SetBool(NATUREUSER, value); }
