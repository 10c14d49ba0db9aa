// Fills the instance container's class table with the concrete classes of
// this folder (props, agents, areas, cameras, ambient sounds, command points,
// perimeter points, fortifications, drop zones), so that the container makes each Velm
// type into its class. Called once at start-up, before any map is loaded.
#pragma once

namespace InstanceClasses
{
  void Register();
}
