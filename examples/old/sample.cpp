// 在庫管理モジュール
#include <stdio.h>
#include "stock.h"

/* 在庫数を数える */
int CountStock(const Item* items, int n)
{
	int total = 0;
	for (int i = 0; i < n; i++) {
		total += items[i].count;
	}
	return total;
}

// 商品名を表示する
void PrintName(const Item* item)
{
	printf("商品名：%s\n", item->name);
}

void Reset(Item* item)
{
	item->count = 0;
	item->price = 0;
}
