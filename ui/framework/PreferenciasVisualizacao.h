#pragma once
// The preview window's choices remembered from one preview to the next, in the user's
// configuration folder ($XDG_CONFIG_HOME/quira/visualizacao.ini, else under $HOME/.config; see
// platform/config): whether the groups panel is shown. Without a configuration folder nothing
// is remembered and the defaults hold.
#include <QString>

// The file the choices are kept in; empty when there is no configuration folder.
QString ArquivoPreferenciasVisualizacao();

// Whether the groups panel is shown (true until the user hides it).
bool GruposVisiveis();
void DefineGruposVisiveis(bool visiveis);
