// 在庫管理モジュール（改訂版）
#include <stdio.h>
#include <string.h>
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

// 商品名と価格を表示する
void PrintName(const Item* item)
{
	printf("商品名：%s 価格：%d円\n", item->name, item->price);
}

void Reset(Item* item)
{
	item->count = 0;
}
