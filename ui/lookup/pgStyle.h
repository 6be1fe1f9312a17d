#pragma once
// How a search dialog shows its list: a plain list, or with the search panel.
enum pgStyle { pgSingle, pgWordSearch };
